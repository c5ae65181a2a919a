#include "image/image_pipeline.h"

#include "core/text_and_streams.h"
#include "image/image_inputs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>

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

// A BIN output holds every byte from its lowest address to its end: one above the recipe's bound
// is refused before the fill would make it real.
ImageOutcome CheckBinSize(const ImageRecipe& recipe, const MemoryImage& image,
                          const std::optional<AddressSpan>& fill) {
    if (OutputFormat(recipe).format != ImageFormat::Bin)
        return ImageOutcome::Success();
    AddressSpan span{image.lowest(), image.end()};
    if (fill) {
        span.start = image.empty() ? fill->start : std::min(span.start, fill->start);
        span.end = std::max(span.end, fill->end);
    }
    if (span.end - span.start <= recipe.maxBinSize)
        return ImageOutcome::Success();
    return ImageOutcome::Refusal(
        recipe.output,
        Format("Error: The BIN image would be too big: %s holds %s, more than %s "
               "(keep a part with --crop RANGE, or raise the bound with --max-bin-size)",
               SpanText(span).c_str(), HeldText(span.end - span.start).c_str(),
               SizeText(recipe.maxBinSize).c_str()));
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
    if (recipe.crop) {
        bool holdsData = false;
        image.Visit(*recipe.crop, [&holdsData](const uint8_t*, size_t) { holdsData = true; });
        if (!holdsData)
            return ImageOutcome::Refusal("--crop " + SpanText(*recipe.crop),
                                         "the range holds no data");
        image.Crop(*recipe.crop);
        // As srec_cat's -crop: a start address outside what is kept goes with the bytes.
        if (image.start && (*image.start < recipe.crop->start || *image.start >= recipe.crop->end))
            image.start.reset();
    }
    std::optional<AddressSpan> fill;
    if (recipe.fill)
        fill = recipe.fillRange ? *recipe.fillRange
               : recipe.crop    ? *recipe.crop
                                : AddressSpan{image.lowest(), image.end()};
    if (ImageOutcome sized = CheckBinSize(recipe, image, fill); !sized.succeeded())
        return sized;
    if (fill)
        image.Fill(*fill, *recipe.fill);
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
