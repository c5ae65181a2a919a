#include "image/image_pipeline.h"

#include "core/text_and_streams.h"
#include "image/image_inputs.h"
#include "image/image_split.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string SpanText(AddressSpan span) {
    return Format("0x%08" PRIX64 "-0x%08" PRIX64, span.start, span.end);
}

// A size as --max-bin-size takes it: in whole G, M or K where it is one, else in bytes.
std::string SizeText(uint64_t size) {
    for (const auto& [shift, unit] : {std::pair{30, 'G'}, std::pair{20, 'M'}, std::pair{10, 'K'}}) {
        if (size >= uint64_t{1} << shift && size % (uint64_t{1} << shift) == 0)
            return Format("%" PRIu64 "%c", size >> shift, unit);
    }
    return Format("%" PRIu64 " bytes", size);
}

// How much a span holds: in MiB from 1 MiB on, else in bytes.
std::string HeldText(uint64_t size) {
    return size >= uint64_t{1} << 20 ? Format("%.1f MiB", double(size) / double(1 << 20))
                                     : Format("%" PRIu64 " bytes", size);
}

// The addresses an input supplied, kept so that a later overlap can be traced back to its file.
struct InputSpans {
    std::string path;
    std::vector<AddressSpan> spans;
};

// Reads every input and merges them by the overlap policy; an overlap refused names both
// inputs and the shared range.
ImageOutcome ReadInputs(const ImageRecipe& recipe, MemoryImage& image,
                        const std::atomic<bool>& stop, PipelineSink* sink) {
    std::vector<InputSpans> earlier;
    for (const ImageInput& input : recipe.inputs) {
        MemoryImage part;
        ResultDetail detail;
        if (ResultCode code = ReadImageInput(input, ReadOptions(recipe), part, stop, &detail, sink))
            return ImageOutcome::Of(input.path, code, detail);
        if (sink)
            sink->InputRead(part);
        InputSpans spans{input.path, {}};
        for (const ImageRange& range : part.ranges())
            spans.spans.push_back({range.address, range.end()});
        if (!image.start)
            image.start = part.start;
        AddressSpan overlap;
        if (!image.Merge(std::move(part), recipe.overlap, &overlap)) {
            std::string other = "an earlier input";
            for (const InputSpans& before : earlier) {
                for (const AddressSpan& span : before.spans) {
                    if (span.start <= overlap.start && overlap.start < span.end)
                        other = before.path;
                }
            }
            return ImageOutcome::Refusal(input.path, "overlaps " + other + " at " +
                                                         SpanText(overlap) +
                                                         " (--overlap first or last decides)");
        }
        earlier.push_back(std::move(spans));
    }
    return ImageOutcome::Success();
}

// `value` in `width` bytes at `address`, least significant first unless `bigEndian`.
void StoreValue(MemoryImage& image, uint32_t address, uint64_t value, unsigned width,
                bool bigEndian) {
    uint8_t bytes[8];
    for (unsigned i = 0; i < width; ++i) {
        const unsigned shift = 8 * (bigEndian ? width - 1 - i : i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
    image.Write(address, bytes, width, OverlapPolicy::Last);
}

// Stores each range's length; the bytes it takes need not be outside the range.
ImageOutcome StoreLengths(const ImageRecipe& recipe, MemoryImage& image) {
    for (const LengthRequest& request : recipe.lengths) {
        const uint64_t length = request.range.end - request.range.start;
        if (request.size < 8 && length >> (8 * request.size) != 0)
            return ImageOutcome::Refusal(
                "--length " + request.text,
                Format("the length 0x%" PRIX64 " needs more than %u bytes", length, request.size));
        StoreValue(image, request.address, length, request.size, request.bigEndian);
    }
    return ImageOutcome::Success();
}

// Computes and stores each checksum in turn, so that a later one covers an earlier one's bytes.
ImageOutcome StoreChecksums(const ImageRecipe& recipe, MemoryImage& image) {
    for (const ChecksumRequest& request : recipe.checksums) {
        const std::string subject = "--checksum " + request.text;
        const unsigned width = StoredWidth(request);
        const AddressSpan stored{request.address, uint64_t{request.address} + width};
        if (stored.start < request.range.end && request.range.start < stored.end)
            return ImageOutcome::Refusal(subject, "the checksum at " + SpanText(stored) +
                                                      " lies inside the range it covers");
        if ((request.range.end - request.range.start) % ChecksumUnit(request.kind) != 0)
            return ImageOutcome::Refusal(subject,
                                         "the range must be a whole number of 32-bit words");
        if (!image.Covers(request.range))
            return ImageOutcome::Refusal(subject,
                                         "the range " + SpanText(request.range) +
                                             " has addresses without data: fill them with --fill");
        Checksum checksum = ChecksumOf(request);
        image.Visit(request.range, [&checksum](const uint8_t* bytes, size_t size) {
            checksum.Update(bytes, size);
        });
        StoreValue(image, request.address, checksum.Value(), width, request.bigEndian);
    }
    return ImageOutcome::Success();
}

// The spans a BIN output holds data in, the fill's spans among them, in address order.
std::vector<AddressSpan> BinSpans(const MemoryImage& image, const std::vector<AddressSpan>& fill) {
    std::vector<AddressSpan> spans = image.DataSpans();
    if (fill.empty())
        return spans;
    spans.insert(spans.end(), fill.begin(), fill.end());
    return JoinedSpans(std::move(spans));
}

// A BIN output holds every byte from its lowest address to its end: one above the recipe's bound
// is refused before the fill would make it real. With --split each far-apart range is a file of
// its own; without, a refusal of data that lies far apart names the ranges, the crop of the
// largest and the split.
ImageOutcome CheckBinSize(const ImageRecipe& recipe, const MemoryImage& image,
                          const std::vector<AddressSpan>& fill) {
    if (OutputFormat(recipe).format != ImageFormat::Bin)
        return ImageOutcome::Success();
    const auto size = [](const AddressSpan& span) { return span.end - span.start; };
    // The whole span first: an image of many ranges that fits is not looked at range by range.
    const std::vector<AddressSpan> spans = BinSpans(image, fill);
    const AddressSpan whole =
        spans.empty() ? AddressSpan{} : AddressSpan{spans.front().start, spans.back().end};
    if (size(whole) <= recipe.maxBinSize)
        return ImageOutcome::Success();
    const std::vector<AddressSpan> ranges = FarApartRanges(spans, recipe.splitGap);
    const AddressSpan largest =
        ranges.empty() ? AddressSpan{}
                       : *std::max_element(ranges.begin(), ranges.end(),
                                           [&](const AddressSpan& a, const AddressSpan& b) {
                                               return size(a) < size(b);
                                           });
    const AddressSpan span = recipe.split ? largest : whole;
    if (size(span) <= recipe.maxBinSize)
        return ImageOutcome::Success();
    const std::string tooBig =
        Format("Error: The BIN %s would be too big: %s holds %s, more than %s",
               recipe.split ? "file" : "image", SpanText(span).c_str(),
               HeldText(size(span)).c_str(), SizeText(recipe.maxBinSize).c_str());
    if (recipe.split || ranges.size() < 2 || size(largest) > recipe.maxBinSize)
        return ImageOutcome::Refusal(
            recipe.output, tooBig + " (keep a part with --crop RANGE, or raise the bound with "
                                    "--max-bin-size)");
    std::string listed;
    for (size_t i = 0; i < ranges.size(); ++i)
        listed += (i == 0                  ? ""
                   : i + 1 < ranges.size() ? ", "
                                           : " and ") +
                  SpanText(ranges[i]) + " (" + HeldText(size(ranges[i])) + ")";
    return ImageOutcome::Refusal(
        recipe.output, tooBig + "; its data lies in " + std::to_string(ranges.size()) +
                           " ranges far apart, " + listed + " (keep the largest with --crop " +
                           SpanText(largest) + ", or write one BIN per range with --split)");
}

bool Inside(uint64_t address, const AddressSpan& span) {
    return span.start <= address && address < span.end;
}

// Keeps the bytes inside the crop ranges, each of which must hold data, then cuts the excluded
// ranges out. As srec_cat's -crop and -exclude, a start address outside what is kept goes with
// the bytes.
ImageOutcome CropAndExclude(const ImageRecipe& recipe, MemoryImage& image) {
    for (const AddressSpan& crop : recipe.crop) {
        bool holdsData = false;
        image.Visit(crop, [&holdsData](const uint8_t*, size_t) { holdsData = true; });
        if (!holdsData)
            return ImageOutcome::Refusal("--crop " + SpanText(crop), "the range holds no data");
    }
    if (!recipe.crop.empty()) {
        image.Crop(recipe.crop);
        if (image.start &&
            std::none_of(recipe.crop.begin(), recipe.crop.end(),
                         [&image](const AddressSpan& crop) { return Inside(*image.start, crop); }))
            image.start.reset();
    }
    for (const AddressSpan& exclude : recipe.exclude) {
        image.Cut(exclude);
        if (image.start && Inside(*image.start, exclude))
            image.start.reset();
    }
    return ImageOutcome::Success();
}

// Reverses every unit of --swap N; data that fills part of a unit only is refused with the
// address of those bytes.
ImageOutcome SwapUnits(const ImageRecipe& recipe, MemoryImage& image) {
    const unsigned unit = recipe.swap;
    if (unit == 0)
        return ImageOutcome::Success();
    for (const AddressSpan& span : image.DataSpans()) {
        const uint64_t first = span.start - span.start % unit;
        const uint64_t last = span.end - span.end % unit;
        AddressSpan part;
        if (first != span.start)
            part = {span.start, std::min(span.end, first + unit)};
        else if (last != span.end)
            part = {last, span.end};
        else
            continue;
        const uint64_t unitStart = part.start - part.start % unit;
        return ImageOutcome::Refusal(
            "--swap " + std::to_string(unit),
            Format("the data at %s fills part of the %u-byte unit at %s only (fill the rest with "
                   "--fill, or --crop whole units)",
                   SpanText(part).c_str(), unit, SpanText({unitStart, unitStart + unit}).c_str()));
    }
    image.ReverseUnits(unit);
    return ImageOutcome::Success();
}

} // namespace

ImageOutcome BuildImage(const ImageRecipe& recipe, MemoryImage& image,
                        const std::atomic<bool>& stop, PipelineSink* sink) {
    if (ImageOutcome read = ReadInputs(recipe, image, stop, sink); !read.succeeded())
        return read;
    // The edits are the last word on their bytes, as the highest input.
    for (const ByteEdit& edit : recipe.edits) {
        if (!edit.bytes.empty())
            image.Write(edit.address, edit.bytes.data(), edit.bytes.size(), OverlapPolicy::Last);
    }
    if (ImageOutcome cut = CropAndExclude(recipe, image); !cut.succeeded())
        return cut;
    std::vector<AddressSpan> fill;
    if (recipe.fill && recipe.fillRange)
        fill = {*recipe.fillRange};
    else if (recipe.fill)
        fill = recipe.crop.empty() ? std::vector{AddressSpan{image.lowest(), image.end()}}
                                   : recipe.crop;
    if (ImageOutcome sized = CheckBinSize(recipe, image, fill); !sized.succeeded())
        return sized;
    for (const AddressSpan& span : fill)
        image.Fill(span, *recipe.fill);
    if (ImageOutcome swapped = SwapUnits(recipe, image); !swapped.succeeded())
        return swapped;
    if (ImageOutcome stored = StoreLengths(recipe, image); !stored.succeeded())
        return stored;
    if (ImageOutcome stored = StoreChecksums(recipe, image); !stored.succeeded())
        return stored;
    if (recipe.startAddress)
        image.start = *recipe.startAddress;
    if (recipe.noStartAddress)
        image.start.reset();
    return ImageOutcome::Success();
}

ImageOutcome WriteImage(const ImageRecipe& recipe, const MemoryImage& image, FILE* dest,
                        const std::atomic<bool>& stop, PipelineSink* sink) {
    const FormatRow& row = OutputFormat(recipe);
    const FormatWriteOptions options = WriteOptions(recipe);
    if (sink)
        sink->Writing(row.outputSize(image, options));
    ResultDetail detail;
    const ResultCode code = row.write(image, dest, options, stop, &detail);
    return ImageOutcome::Of(recipe.output, code, detail);
}
