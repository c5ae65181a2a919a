#include "split_save.h"

#include "core/output_set.h"
#include "image/image_split.h"

#include <algorithm>

std::vector<AddressSpan> FarApartInputs(const ImageRecipe& recipe,
                                        const std::vector<InputSummary>& summaries) {
    // A fill without a range of its own fills from the lowest address to the highest: one file.
    if (recipe.split || OutputFormat(recipe).format != ImageFormat::Bin ||
        (recipe.fill && !recipe.fillRange))
        return {};
    std::vector<AddressSpan> spans;
    for (const InputSummary& summary : summaries) {
        for (AddressSpan span : summary.ranges) {
            if (recipe.crop) {
                span.start = std::max(span.start, recipe.crop->start);
                span.end = std::min(span.end, recipe.crop->end);
            }
            if (span.start < span.end)
                spans.push_back(span);
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const AddressSpan& a, const AddressSpan& b) { return a.start < b.start; });
    // Overlapping inputs' ranges joined, then the ranges far apart.
    std::vector<AddressSpan> joined;
    for (const AddressSpan& span : spans) {
        if (!joined.empty() && span.start <= joined.back().end)
            joined.back().end = std::max(joined.back().end, span.end);
        else
            joined.push_back(span);
    }
    const std::vector<AddressSpan> ranges = FarApartRanges(joined, recipe.splitGap);
    const auto size = [](const AddressSpan& span) { return span.end - span.start; };
    if (ranges.size() < 2 || ranges.back().end - ranges.front().start <= recipe.maxBinSize ||
        std::any_of(ranges.begin(), ranges.end(),
                    [&](const AddressSpan& span) { return size(span) > recipe.maxBinSize; }))
        return {};
    return ranges;
}

ImageOutcome SaveSplitImage(const ImageRecipe& recipe, const MemoryImage& image,
                            const std::atomic<bool>& stop) {
    OutputSet outputs;
    const ImageOutcome written = WriteSplitImage(
        recipe, image, [&](const std::string& name) { return outputs.Open(name, "wb"); }, stop);
    if (!written.succeeded())
        return written; // the temporary files go with `outputs`
    if (!outputs.CommitAll())
        return ImageOutcome::Of(outputs.current(), CONV_ERR_WRITE_DEST);
    return ImageOutcome::Success();
}
