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
    // The inputs' ranges inside the crop ranges, joined where inputs overlap.
    std::vector<AddressSpan> spans;
    for (const InputSummary& summary : summaries) {
        for (const AddressSpan& span : summary.ranges) {
            if (recipe.crop.empty())
                spans.push_back(span);
            for (const AddressSpan& crop : recipe.crop) {
                const AddressSpan kept{std::max(span.start, crop.start),
                                       std::min(span.end, crop.end)};
                if (kept.start < kept.end)
                    spans.push_back(kept);
            }
        }
    }
    const std::vector<AddressSpan> ranges =
        FarApartRanges(JoinedSpans(std::move(spans)), recipe.splitGap);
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
