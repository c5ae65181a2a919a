/*
 * Cuts a merged image into several BIN files and writes them one after another. SplitFiles groups
 * the image's data spans with FarApartRanges and names each group by its first address;
 * WriteSplitImage checks all those names, announces the total size, then opens and fills each file
 * in address order. The first failure ends the work and names the file concerned, with earlier
 * files already written. JoinedSpans stands apart from this path: it puts arbitrary spans into the
 * sorted, disjoint form that FarApartRanges expects.
 */
#include "image/image_split.h"

#include "core/output_names.h"
#include "core/path_checks.h"
#include "formats/bin/bin_image.h"

#include <algorithm>

namespace {

// The ranges of `image` inside `span` (each lies wholly inside or outside it), 0xFF between.
ResultCode WriteSplitFile(const MemoryImage& image, AddressSpan span, FILE* dest,
                          const std::atomic<bool>& stop) {
    // Starting at the span's own address rather than 0 keeps the file from being padded from
    // address 0 up to its first byte.
    uint64_t at = span.start;
    for (const ImageRange& range : image.ranges()) {
        // Ranges that belong to the other files of the split.
        if (range.address < span.start || range.address >= span.end)
            continue;
        if (ResultCode code = WriteBinRun(dest, at, range.address, range.bytes.data(),
                                          range.bytes.size(), 0xFF, stop))
            return code;
    }
    // No data, only an end address: whatever remains before span.end is filled.
    return WriteBinRun(dest, at, span.end, nullptr, 0, 0xFF, stop);
}

} // namespace

std::vector<AddressSpan> JoinedSpans(std::vector<AddressSpan> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const AddressSpan& a, const AddressSpan& b) { return a.start < b.start; });
    std::vector<AddressSpan> joined;
    for (const AddressSpan& span : spans) {
        // Ends are exclusive, so <= also joins spans that touch: 0x00-0x10 and 0x10-0x20 become
        // 0x00-0x20. The max matters when a span lies inside the one before: 0x10-0x20 after
        // 0x00-0x100 must not shorten it to 0x20.
        if (!joined.empty() && span.start <= joined.back().end)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    return joined;
}

std::vector<AddressSpan> FarApartRanges(const std::vector<AddressSpan>& data, uint64_t gap) {
    std::vector<AddressSpan> ranges;
    for (const AddressSpan& span : data) {
        // The order of `data` keeps this subtraction from wrapping below zero. With a gap of
        // 0x10000, data ending at 0x1000 is joined by a span at 0x10FFF (0xFFFF between them) but
        // not by one at 0x11000 (exactly 0x10000). A gap of 0 joins nothing.
        if (!ranges.empty() && span.start - ranges.back().end < gap)
            ranges.back().end = span.end;
        else
            ranges.push_back(span);
    }
    return ranges;
}

std::vector<SplitFile> SplitFiles(const ImageRecipe& recipe, const MemoryImage& image) {
    std::vector<SplitFile> files;
    for (const AddressSpan& span : FarApartRanges(image.DataSpans(), recipe.splitGap))
        files.push_back({AddressFileName(recipe.output, span.start), span});
    return files;
}

ImageOutcome WriteSplitImage(const ImageRecipe& recipe, const MemoryImage& image,
                             const SplitOpener& open, const std::atomic<bool>& stop,
                             PipelineSink* sink) {
    const std::vector<SplitFile> files = SplitFiles(recipe, image);
    if (files.empty())
        return ImageOutcome::Refusal(recipe.output,
                                     "the image holds no data: --split writes no file");
    std::vector<std::string> sources, names;
    for (const ImageInput& input : recipe.inputs)
        sources.push_back(input.path);
    // Counts whole spans, since the fill between ranges is written to the files too.
    uint64_t total = 0;
    for (const SplitFile& file : files) {
        names.push_back(file.name);
        total += file.span.end - file.span.start;
    }
    switch (const OutputProblem problem = CheckOutputs(sources, names); problem.kind) {
    case OutputProblem::Kind::IsSource:
        return ImageOutcome::Refusal(problem.output,
                                     "is also an input: write the output to another file");
    case OutputProblem::Kind::NoFile:
        return ImageOutcome::Of(problem.output, CONV_ERR_CREATE_DEST);
    case OutputProblem::Kind::SameFileTwice:
        return ImageOutcome::Refusal(problem.output, "is the same file as " + problem.other +
                                                         ": both would be written");
    case OutputProblem::Kind::None:
        break;
    }
    if (sink)
        sink->Writing(total);
    for (const SplitFile& file : files) {
        // Nothing here closes the stream: it stays with whoever supplied `open`.
        FILE* dest = open(file.name);
        if (dest == nullptr)
            return ImageOutcome::Of(file.name, CONV_ERR_CREATE_DEST);
        if (ResultCode code = WriteSplitFile(image, file.span, dest, stop))
            return ImageOutcome::Of(file.name, code);
    }
    return ImageOutcome::Success();
}
