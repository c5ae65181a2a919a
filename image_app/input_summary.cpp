/*
 * Reduces an input that was read into memory to its format, joined address ranges, byte count and
 * start address, and words its failures. SummarizeInput() reads the input itself and passes the
 * result to SummaryOf(), which also serves callers that already have the bytes.
 */
#include "input_summary.h"

#include "core/failure_text.h"
#include "image/memory_image.h"

InputSummary SummaryOf(const ImageInput& input, const MemoryImage& part) {
    InputSummary summary;
    summary.input = input;
    // The argument of value_or is evaluated in any case, so FormatOfContent runs even when the
    // input names its format.
    summary.format = input.format.value_or(FormatOfContent(input.path));
    for (const ImageRange& range : part.ranges()) {
        // Ranges 0x0-0x10 and 0x10-0x20 become one, 0x0-0x20; only the last span is checked, so
        // this relies on address order.
        if (!summary.ranges.empty() && summary.ranges.back().end == range.address)
            summary.ranges.back().end = range.end();
        else
            summary.ranges.push_back({range.address, range.end()});
    }
    summary.size = part.byteCount();
    summary.start = part.start;
    return summary;
}

InputSummary SummarizeInput(const ImageInput& input, std::optional<uint32_t> base,
                            const std::atomic<bool>& stop, PipelineSink* sink) {
    MemoryImage part;
    ResultDetail detail;
    const ResultCode code = ReadImageInput(input, base, part, stop, &detail, sink);
    // Made before the code is checked, so a failed input keeps whatever `part` holds beside its
    // failure text.
    InputSummary summary = SummaryOf(input, part);
    if (code != CONV_OK)
        summary.failure = FailureLine(input.path, code, detail);
    return summary;
}

std::string FailureLine(const std::string& subject, ResultCode code, const ResultDetail& detail) {
    return FailureSubject(subject, detail) + ": " + FailureMessage(code, detail);
}

const char* InputFormatName(InputFormat format) {
    switch (format) {
    case InputFormat::Elf:
        return "ELF";
    case InputFormat::Hex:
        return "Intel HEX";
    case InputFormat::Srec:
        return "S-records";
    case InputFormat::Bin:
        break;
    }
    return "BIN";
}
