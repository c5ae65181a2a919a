/*
 * Builds one firmware image from several inputs and writes it as BIN, Intel HEX or S-record.
 * BuildImage merges the inputs, crops, fills gaps, stores checksums, settles the start address and
 * writes, all on one MemoryImage that each step changes in place. The order matters: a checksum
 * must see the cropped and filled bytes, and the size check needs the fill range before the fill
 * is done. The first step that fails ends the run with its Outcome.
 */
#include "image_command.h"

#include "failure.h"
#include "formats/bin/bin_image.h"
#include "formats/hex/hex_image.h"
#include "formats/srec/srec_image.h"
#include "image_inputs.h"
#include "text_and_streams.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>

namespace {

// The end is printed as stored, one past the last address: 0x100 bytes from 0x1000 show as
// 0x00001000-0x00001100.
std::string SpanText(AddressSpan span) {
    return Format("0x%08" PRIX64 "-0x%08" PRIX64, span.start, span.end);
}

struct InputSpans {
    std::string path;
    std::vector<AddressSpan> spans;
};

// Reads every input and merges them by the overlap policy; an overlap refused names both
// inputs and the shared range.
Outcome ReadInputs(const ImageOptions& options, MemoryImage& image, ImageProgress* progress) {
    std::vector<InputSpans> earlier;
    for (const ImageInput& input : options.inputs) {
        MemoryImage part;
        ResultDetail detail;
        if (ResultCode code = ReadImageInput(input, options.base, part, &detail, progress))
            return Outcome::Of(input.path, code, detail);
        // The spans are copied now because Merge below takes the part away, and a later overlap
        // needs them to name this input.
        InputSpans spans{input.path, {}};
        for (const ImageRange& range : part.ranges())
            spans.spans.push_back({range.address, range.end()});
        // The first input that has a start address provides it; those of later inputs are ignored.
        if (!image.start)
            image.start = part.start;
        AddressSpan overlap;
        if (!image.Merge(std::move(part), options.overlap, &overlap)) {
            std::string other = "an earlier input";
            for (const InputSpans& before : earlier) {
                for (const AddressSpan& span : before.spans) {
                    // The first shared address is enough to find the earlier input. The general
                    // wording above stays if no recorded span holds it.
                    if (span.start <= overlap.start && overlap.start < span.end)
                        other = before.path;
                }
            }
            return Outcome::Failure(input.path, "overlaps " + other + " at " + SpanText(overlap) +
                                                    " (--overlap first or last decides)");
        }
        earlier.push_back(std::move(spans));
    }
    return Outcome::Success();
}

// Computes and stores each checksum in turn, so that a later one covers an earlier one's bytes.
Outcome StoreChecksums(const ImageOptions& options, MemoryImage& image) {
    for (const ChecksumRequest& request : options.checksums) {
        const std::string subject = "--checksum " + request.text;
        const unsigned width = ChecksumWidth(request.kind);
        // The sum is made in 64 bits, so four bytes at 0xFFFFFFFE end at 0x100000002 instead of
        // wrapping to 2.
        const AddressSpan stored{request.address, uint64_t{request.address} + width};
        // Storing the value inside its own range would change the bytes it was computed from. For
        // a range 0x0-0x2000, four bytes at 0x1FFC are refused and at 0x2000 accepted.
        if (stored.start < request.range.end && request.range.start < stored.end)
            return Outcome::Failure(subject, "the checksum at " + SpanText(stored) +
                                                 " lies inside the range it covers");
        if ((request.range.end - request.range.start) % ChecksumUnit(request.kind) != 0)
            return Outcome::Failure(subject, "the range must be a whole number of 32-bit words");
        if (!image.Covers(request.range))
            return Outcome::Failure(subject,
                                    "the range " + SpanText(request.range) +
                                        " has addresses without data: fill them with --fill");
        Checksum checksum(request.kind);
        image.Visit(request.range, [&checksum](const uint8_t* bytes, size_t size) {
            checksum.Update(bytes, size);
        });
        const uint32_t value = checksum.Value();
        uint8_t bytes[4];
        for (unsigned i = 0; i < width; ++i) {
            // Picks the byte of the value that goes to position i. For 0x12345678 and width 4, big
            // endian shifts by 24 first and stores 12 34 56 78; little endian shifts by 0 first
            // and stores 78 56 34 12.
            const unsigned shift = 8 * (request.bigEndian ? width - 1 - i : i);
            bytes[i] = static_cast<uint8_t>(value >> shift);
        }
        // Last lets the checksum replace bytes already at its address, such as those a fill has
        // put there.
        image.Write(request.address, bytes, width, OverlapPolicy::Last);
    }
    return Outcome::Success();
}

ResultCode WriteImage(const ImageOptions& options, const MemoryImage& image, FILE* dest,
                      ImageProgress* progress, ResultDetail* detail) {
    const ImageFormat format = OutputFormatOf(options);
    const unsigned recordLength =
        options.recordLength.value_or(format == ImageFormat::Hex ? 16 : 32);
    // The expected size is announced before the first byte is written, and it depends on the
    // record length chosen above.
    if (progress)
        progress->Writing(ImageOutputSize(image, format, recordLength));
    switch (format) {
    case ImageFormat::Bin:
        return WriteBinImage(image, dest, 0xFF);
    case ImageFormat::Hex:
        return WriteHexImage(image, dest, {recordLength, true}, detail);
    case ImageFormat::Srec:
        return WriteSrecImage(image, dest, {options.srecAddressBytes, recordLength, "", true},
                              detail);
    }
    return CONV_OK;
}

// A BIN output holds every byte from its lowest address to its end: one above the bound is
// refused before the fill would make it real.
Outcome CheckBinSize(const ImageOptions& options, const MemoryImage& image,
                     const std::optional<AddressSpan>& fill) {
    if (OutputFormatOf(options) != ImageFormat::Bin)
        return Outcome::Success();
    AddressSpan span{image.lowest(), image.end()};
    if (fill) {
        // An empty image has no lowest address to compare, so the fill alone sets the start.
        // Otherwise the span covers both: data at 0x08000000-0x08000100 and a fill at
        // 0x20000000-0x20000010 make 0x18000010 bytes, about 384 MiB.
        span.start = image.empty() ? fill->start : std::min(span.start, fill->start);
        span.end = std::max(span.end, fill->end);
    }
    if (span.end - span.start <= options.maxBinSize)
        return Outcome::Success();
    constexpr double kMiB = 1 << 20;
    return Outcome::Failure(
        options.output,
        Format("Error: The BIN image would be too big: %s holds %.1f MiB, more than %.1f MiB "
               "(keep a part with --crop RANGE, or raise the bound with --max-bin-size)",
               SpanText(span).c_str(), double(span.end - span.start) / kMiB,
               double(options.maxBinSize) / kMiB));
}

} // namespace

Outcome BuildImage(const ImageOptions& options, FILE* dest, ImageProgress* progress) {
    MemoryImage image;
    if (Outcome read = ReadInputs(options, image, progress); !read.succeeded())
        return read;
    if (options.crop) {
        // Looks for data before cropping, so that a range which misses it all is refused instead
        // of giving an empty image.
        bool holdsData = false;
        image.Visit(*options.crop, [&holdsData](const uint8_t*, size_t) { holdsData = true; });
        if (!holdsData)
            return Outcome::Failure("--crop " + SpanText(*options.crop), "the range holds no data");
        image.Crop(*options.crop);
        // As srec_cat's -crop: a start address outside what is kept goes with the bytes.
        if (image.start &&
            (*image.start < options.crop->start || *image.start >= options.crop->end))
            image.start.reset();
    }
    std::optional<AddressSpan> fill;
    // An explicit fill range wins, then the crop range, which pads up to its edges even where the
    // data stops short, and last the extent of the data itself, which fills only inner gaps.
    if (options.fill)
        fill = options.fillRange ? *options.fillRange
               : options.crop    ? *options.crop
                                 : AddressSpan{image.lowest(), image.end()};
    if (Outcome sized = CheckBinSize(options, image, fill); !sized.succeeded())
        return sized;
    if (fill)
        image.Fill(*fill, *options.fill);
    // Runs after the fill, since a range with addresses still without data is refused.
    if (Outcome stored = StoreChecksums(options, image); !stored.succeeded())
        return stored;
    // Set after the crop, so an address given by option is kept even outside the cropped range.
    // The reset that follows comes last and wins over both sources.
    if (options.startAddress)
        image.start = *options.startAddress;
    if (options.noStartAddress)
        image.start.reset();
    ResultDetail detail;
    const ResultCode code = WriteImage(options, image, dest, progress, &detail);
    return Outcome::Of(options.output, code, detail);
}
