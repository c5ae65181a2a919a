/*
 * Converts between Intel HEX text and a MemoryImage. Reading hands each record to a callback that
 * stores data and start address straight into the image, while the layout is collected aside and
 * given out only on success. Writing first checks the 32-bit limits and then the record style, so
 * a refused image gets no writer at all; after that one HexWriter takes the records, and a single
 * result code carries the first failure through to its Finish.
 */
#include "formats/hex/hex_image.h"
#include "core/limits.h"

#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_records.h"
#include "formats/hex/hex_writer.h"
#include "memory/image_records.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// Pads to eight digits, but a larger value keeps all of its digits; sixteen of them with the
// prefix still fit the buffer.
std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08" PRIX64, value);
    return text;
}

// Why the record style can't hold `image` (its start when `withStart`); "" when it can.
std::string StyleRefusal(const MemoryImage& image, bool withStart, const HexImageOptions& options) {
    const bool words = options.style.unit == HexAddressUnit::Word;
    if (words) {
        if (options.recordLength % 2 != 0)
            return "records of word addresses hold whole words: an even record length";
        for (const AddressSpan& span : image.DataSpans()) {
            // Span ends are exclusive, so an odd end means the last word lacks its second byte: a
            // span from 0x100 to 0x103 is reported at 0x102.
            if (span.start % 2 != 0 || span.end % 2 != 0)
                return "word addresses hold whole 16-bit words: the data at " +
                       Hex(span.start % 2 != 0 ? span.start : span.end - 1) + " fills half a word";
        }
        // Reading the start needs no check here, since withStart is true only for an image that
        // has one.
        if (withStart && *image.start % 2 != 0)
            return "the start address " + Hex(*image.start) + " is no word address";
    }
    if (options.style.addressing == HexAddressing::Segment) {
        // The limit is in bytes: 0x100000 for byte addresses and 0x200000 for word addresses.
        const uint64_t limit = uint64_t{0x100000} * static_cast<unsigned>(options.style.unit);
        const char* reach = words ? "2 MiB (1 Mi words)" : "1 MiB";
        for (const AddressSpan& span : image.DataSpans()) {
            // The message names the first byte out of reach, not the span's start: with byte
            // addresses, a span from 0xFFFF0 to 0x100010 is reported at 0x100000.
            if (span.end > limit)
                return "segment addresses (type 02) reach " + std::string(reach) + ": data at " +
                       Hex(std::max(span.start, limit)) + "; use --hex-address linear";
        }
        // A start equal to the limit is refused while a span end equal to it passes, because the
        // end is one past the last byte.
        if (withStart && *image.start >= limit)
            return "segment addresses (type 03) reach " + std::string(reach) +
                   ": the start address " + Hex(*image.start);
    }
    return "";
}

// Needs four readable bytes. Each is widened to uint32_t first, so that a top byte of 0x80 or more
// isn't shifted into the sign bit of an int.
uint32_t BigEndianWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

} // namespace

ResultCode ReadHexImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                        ResultDetail* detail, HexLayout* layout, HexAddressUnit unit,
                        const RepeatedBytes& repeated) {
    const unsigned unitBytes = static_cast<unsigned>(unit);
    HexLineReader reader(source);
    if (!reader.ready())
        return Refused(CONV_ERR_INTERNAL, detail, {.reason = "out of memory"});
    HexLayout counted;
    const ResultCode code = ReadHexRecords(
        reader, HexPolicy::Strict, stop, detail,
        [&](const HexRecord& record, uint32_t address, std::string& reason) {
            // Counts records of every type that arrives, also a start record whose address is not
            // kept below.
            ++counted.recordCounts[record.type];
            switch (record.type) {
            case HEX_DATA:
                if (!StoreInputBytes(image, address, record.data, record.size, repeated, reason))
                    return CONV_ERR_HEX_INVALID;
                break;
            // The first start address stays, as in S-records and srec_cat; a later record that
            // names another one is kept out.
            case HEX_START_SEGMENT: {
                const uint32_t value = BigEndianWord(record.data);
                // The upper half is a segment of 16 units and the lower half an offset: 0x10000010
                // gives 0x1000 * 16 + 0x10 = 0x10010, doubled for word addresses.
                const uint64_t start = ((value >> 16) * 16 + (value & 0xFFFF)) * unitBytes;
                if (!image.start || *image.start == start) {
                    counted.startSegment = value;
                    image.start = start;
                }
                break;
            }
            case HEX_START_LINEAR: {
                const uint32_t value = BigEndianWord(record.data);
                const uint64_t start = uint64_t{value} * unitBytes;
                // Compares byte addresses, so a segment and a linear record that name the same
                // start both enter the layout: segment value 0x10000000 and linear value
                // 0x00010000 both mean 0x10000.
                if (!image.start || *image.start == start) {
                    counted.startLinear = value;
                    image.start = start;
                }
                break;
            }
            default:
                break;
            }
            return CONV_OK;
        },
        unit);
    // On failure the caller's layout stays untouched, though the image may already hold the
    // records before the fault.
    if (code == CONV_OK && layout != nullptr) {
        *layout = std::move(counted);
        layout->ranges = JoinedRanges(image);
    }
    return code;
}

ResultCode WriteHexImage(const MemoryImage& image, FILE* dest, const HexImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail) {
    if (image.end() > ADDRESS_SPACE)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no data above 0xFFFFFFFF"});
    const bool withStart = options.writeStart && image.start.has_value();
    if (withStart && *image.start >= ADDRESS_SPACE)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no start address above 0xFFFFFFFF"});
    // Comes after the two range checks and before the writer exists; the reason text is what marks
    // a refusal, empty meaning the style fits.
    if (std::string reason = StyleRefusal(image, withStart, options); !reason.empty())
        return Refused(CONV_ERR_BAD_PARAM, detail, {.reason = reason});
    HexWriter writer(dest, HexFlush::LargeBlocks, options.recordLength, options.style);
    // Record offsets have 16 bits and count units, so the window spans 0x10000 bytes, or 0x20000
    // with word addresses.
    const uint64_t window = uint64_t{0x10000} * static_cast<unsigned>(options.style.unit);
    ResultCode code = CONV_OK;
    // All data lies below ADDRESS_SPACE, so this value matches no record's address and the first
    // record always goes through MoveTo.
    uint64_t next = ADDRESS_SPACE; // no data written yet
    ForEachImageRecord(image, options.recordLength, window,
                       [&](uint64_t address, const uint8_t* bytes, unsigned count) {
                           unsigned room = 0;
                           if (stop.load(std::memory_order_relaxed)) {
                               code = CONV_ERR_STOPPED;
                               return false;
                           }
                           // Records that follow on from the last one need no move; only a gap, or
                           // the first record, does.
                           if (address != next)
                               code = writer.MoveTo(static_cast<uint32_t>(address));
                           if (code == CONV_OK)
                               code = writer.PrepareRecord(room);
                           if (code == CONV_OK)
                               code = writer.Data(bytes, count);
                           next = address + count;
                           return code == CONV_OK;
                       });
    // The start record has to come before End, since the end-of-file record closes a HEX file.
    if (code == CONV_OK && withStart)
        code = writer.StartAddress(static_cast<uint32_t>(*image.start));
    if (code == CONV_OK)
        code = writer.End();
    // Runs after a stop or a failed write too: Finish is given the code so far and its answer is
    // the final result.
    code = writer.Finish(code);
    return code;
}
