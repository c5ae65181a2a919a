/*
 * Turns one input file into its summary: the path is checked, the engine's reader fills a
 * temporary image, and that image is reduced to ranges and totals. A failure in either step ends
 * up as text in the summary, so the caller gets a row to show in both cases.
 */
#include "input_summary.h"

#include "core/path_checks.h"
#include "memory/memory_image.h"

InputSummary SummaryOf(const ImageInput& input, const MemoryImage& part) {
    InputSummary summary;
    summary.input = input;
    // value_or evaluates its argument even when the input names a format, so FormatOfContent runs
    // either way.
    summary.format = input.format.value_or(FormatOfContent(input.path));
    summary.ranges = part.DataSpans();
    summary.size = part.byteCount();
    summary.start = part.start;
    return summary;
}

ImageOutcome CheckInputs(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs) {
        ResultDetail refused;
        if (ResultCode code = CheckSource(input.path, SourceKinds::RegularFilesOnly, &refused))
            return ImageOutcome::Of(input.path, code, refused);
    }
    return ImageOutcome::Success();
}

InputSummary SummarizeInput(const ImageInput& input, const FormatReadOptions& defaults,
                            const std::atomic<bool>& stop, PipelineSink* sink) {
    if (const ImageOutcome checked = CheckInputs({input}); !checked.succeeded()) {
        InputSummary summary;
        summary.input = input;
        summary.format = input.format;
        summary.failure = checked.Line();
        return summary;
    }
    MemoryImage part;
    ResultDetail detail;
    const ResultCode code = ReadImageInput(input, defaults, part, stop, &detail, sink);
    // Taken before the code is looked at, so a failed read still yields its format and whatever
    // `part` then holds.
    InputSummary summary = SummaryOf(input, part);
    if (code != CONV_OK)
        summary.failure = ImageOutcome::Of(input.path, code, detail).Line();
    return summary;
}
