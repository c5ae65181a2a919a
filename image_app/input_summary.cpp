#include "input_summary.h"

#include "image/image_outcome.h"
#include "memory/memory_image.h"

InputSummary SummaryOf(const ImageInput& input, const MemoryImage& part) {
    InputSummary summary;
    summary.input = input;
    summary.format = input.format.value_or(FormatOfContent(input.path));
    summary.ranges = part.DataSpans();
    summary.size = part.byteCount();
    summary.start = part.start;
    return summary;
}

InputSummary SummarizeInput(const ImageInput& input, const FormatReadOptions& defaults,
                            const std::atomic<bool>& stop, PipelineSink* sink) {
    MemoryImage part;
    ResultDetail detail;
    const ResultCode code = ReadImageInput(input, defaults, part, stop, &detail, sink);
    InputSummary summary = SummaryOf(input, part);
    if (code != CONV_OK)
        summary.failure = ImageOutcome::Of(input.path, code, detail).Line();
    return summary;
}
