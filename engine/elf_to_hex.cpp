#include "elf_to_hex.h"

#include "elf_to_bin.h"
#include "hex_record.h"
#include "segment_table.h"

#include <algorithm>

namespace {

constexpr uint32_t kWindowSize = 0x10000;
constexpr unsigned kMaxRecordData = 16;

ResultCode Elf2HexMultiple(FILE* source, const SegmentTable& segments,
                           const std::string& destPath) {
    for (int i = 0; i < segments.count; ++i) {
        const std::string name = SegmentFileName(destPath, segments.count, i, ".hex");
        FILE* dest = std::fopen(name.c_str(), "w");
        if (!dest)
            return CONV_ERR_CREATE_DEST;
        const ResultCode code = Elf2HexSegment(source, dest, segments.addresses[i],
                                               segments.lengths[i], segments.offsets[i], true);
        if (ResultCode closed = CloseDestination(dest, code))
            return closed;
    }
    return CONV_OK;
}

ResultCode WriteSortedSegments(FILE* source, FILE* dest, const SegmentTable& segments) {
    for (int i = 0; i < segments.count; ++i) {
        if (segments.lengths[i] == 0)
            continue;
        if (ResultCode code = Elf2HexSegment(source, dest, segments.addresses[i],
                                             segments.lengths[i], segments.offsets[i], false))
            return code;
    }
    return WriteEndRecord(dest);
}

ResultCode Elf2HexAllInOne(FILE* source, SegmentTable& segments, const std::string& destPath) {
    SortSegments(segments);
    FILE* dest = std::fopen(destPath.c_str(), "w");
    if (!dest)
        return CONV_ERR_CREATE_DEST;
    return CloseDestination(dest, WriteSortedSegments(source, dest, segments));
}

} // namespace

ResultCode Elf2HexSegment(FILE* source, FILE* dest, uint32_t address, uint32_t length,
                          uint32_t offset, bool writeEnd) {
    if (uint64_t{address} + length > uint64_t{1} << 32)
        return CONV_ERR_ADDRESS_4G;
    // An offset past the end of the file shows up as a short read; a stream that can't be
    // positioned at all would hand out the wrong bytes.
    if (fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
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
            return std::ferror(source) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
    }
    return writeEnd ? WriteEndRecord(dest) : CONV_OK;
}

ResultCode Elf2Hex(const std::string& sourcePath, const std::string& destPath, int allInOne) {
    SourceFile source;
    SegmentTable segments;
    if (ResultCode code = ElfOpenSource(sourcePath, source, segments))
        return code;
    if (allInOne == 0)
        return Elf2HexMultiple(source.get(), segments, destPath);
    return Elf2HexAllInOne(source.get(), segments, destPath);
}
