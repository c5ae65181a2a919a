/*
 * Turns an ELF file's segments into HEX records, either merged in address order into one file with
 * a single end record or as one complete file per segment. Elf2Hex lets WithElfSource open the
 * source and supply the segment table, then picks the way; both lead to Elf2HexSegment, which
 * positions the shared source stream and cuts the segment into records.
 */
#include "elf_to_hex.h"

#include "elf_source.h"
#include "hex_record.h"

#include <algorithm>

namespace {

// A data record carries a 16-bit offset, so a linear address record has to be written for each 64
// KiB window.
constexpr uint32_t kWindowSize = 0x10000;
constexpr unsigned kMaxRecordData = 16;

// Segments pass false for the end record because it may appear just once, after the last of them.
ResultCode Elf2HexAllInOne(FILE* source, SegmentTable& segments, FILE* dest) {
    SortSegments(segments);
    for (int i = 0; i < segments.count; ++i) {
        // An empty entry would otherwise leave an address record with no data after it.
        if (segments.lengths[i] == 0)
            continue;
        if (ResultCode code = Elf2HexSegment(source, dest, segments.addresses[i],
                                             segments.lengths[i], segments.offsets[i], false))
            return code;
    }
    return WriteEndRecord(dest);
}

} // namespace

ResultCode Elf2HexSegment(FILE* source, FILE* dest, uint32_t address, uint32_t length,
                          uint32_t offset, bool writeEnd) {
    // Added in 64 bits, since 0xFFFFFFF0 + 0x10 would wrap to 0 in 32. That sum is exactly 4 GiB
    // and passes; one more byte is refused.
    if (uint64_t{address} + length > uint64_t{1} << 32)
        return CONV_ERR_ADDRESS_4G;
    if (ResultCode code = SeekSegment(source, offset))
        return code;
    g_stopRequested.store(false, std::memory_order_relaxed);

    // Records start at the segment's own address, not realigned to multiples of 16.
    uint32_t window = address & 0xFFFF0000u;
    uint32_t current = address;
    uint32_t remaining = length;
    if (ResultCode code = WriteLinearAddressRecord(dest, window))
        return code;
    while (remaining > 0) {
        if (g_stopRequested.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        uint32_t windowOffset = current - window;
        if (windowOffset >= kWindowSize) {
            window += kWindowSize;
            windowOffset = 0;
            if (ResultCode code = WriteLinearAddressRecord(dest, window))
                return code;
        }
        // A record never crosses a window: 0x20 bytes at 0x0800FFF8 give 8 bytes at offset 0xFFF8,
        // then a new address record, 16 bytes at 0 and 8 at 0x10.
        const uint32_t wanted = std::min({kMaxRecordData, kWindowSize - windowOffset, remaining});
        remaining -= wanted;
        uint8_t data[kMaxRecordData];
        const size_t got = std::fread(data, 1, wanted, source);
        if (got > 0) {
            if (ResultCode code = WriteDataRecord(dest, static_cast<uint16_t>(windowOffset), data,
                                                  static_cast<unsigned>(got)))
                return code;
            current += static_cast<uint32_t>(got);
        }
        // Bytes past the end of the file make the segment invalid; no end record follows.
        if (got < wanted)
            return ShortSegmentResult(source);
    }
    return writeEnd ? WriteEndRecord(dest) : CONV_OK;
}

ResultCode Elf2Hex(const std::string& sourcePath, const std::string& destPath, int allInOne,
                   ElfPlacement placement) {
    return WithElfSource(sourcePath, placement, [&](FILE* source, SegmentTable& segments) {
        if (allInOne != 0)
            return WriteDestination(
                destPath, "w", [&](FILE* dest) { return Elf2HexAllInOne(source, segments, dest); });
        return WriteSegmentFiles(segments, destPath, ".hex", "w", [&](FILE* dest, int i) {
            return Elf2HexSegment(source, dest, segments.addresses[i], segments.lengths[i],
                                  segments.offsets[i], true);
        });
    });
}
