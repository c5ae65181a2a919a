/*
 * Turns the segments of an ELF file into Intel HEX records, either merged into one file or split
 * into one file per segment. Both forms go through WriteSegment, which copies source bytes into
 * data records; they differ in where the end-of-file record goes, after the last segment or after
 * each one. A HexWriter serves one output file, and its Finish is handed the result of the writing
 * steps, failures included, and gives the result for that file.
 */
#include "conversions/elf_to_hex.h"

#include "conversions/elf_source.h"
#include "core/conversion_table.h"

#include <algorithm>

namespace {

// The outputs' names and stream mode.
constexpr const ConversionRow& kRow = RowOf(Conversion::Elf2Hex);

// The records of one segment, starting at the segment's own address (not realigned to
// multiples of 16) with the type-04 record of its window.
ResultCode WriteSegment(FILE* source, HexWriter& writer, uint32_t address, uint32_t length,
                        uint32_t offset, const std::atomic<bool>& stop) {
    // The sum is taken in 64 bits so that it can't wrap. A segment may end exactly at 4 GiB:
    // address 0xFFFFFFF0 with length 0x10 passes, while length 0x11 is refused before any of its
    // records is written.
    if (uint64_t{address} + length > uint64_t{1} << 32)
        return CONV_ERR_ADDRESS_4G;
    if (ResultCode code = SeekSegment(source, offset))
        return code;

    if (ResultCode code = writer.Start(address))
        return code;
    uint8_t data[MAX_HEX_RECORD_DATA];
    for (uint32_t remaining = length; remaining > 0;) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        unsigned room = 0;
        if (ResultCode code = writer.PrepareRecord(room))
            return code;
        // With room for 16 bytes each time, a 40-byte segment is read as 16, 16 and 8. The room
        // must not exceed MAX_HEX_RECORD_DATA, or the read would overrun the buffer.
        const uint32_t wanted = std::min(room, remaining);
        remaining -= wanted;
        const size_t got = std::fread(data, 1, wanted, source);
        // A short read still writes the bytes it got. The remaining count was already lowered by
        // the full amount wanted, which doesn't matter because a short read leaves the loop below.
        if (got > 0) {
            if (ResultCode code = writer.Data(data, static_cast<unsigned>(got)))
                return code;
        }
        // Bytes past the end of the file make the segment invalid; no end record follows.
        if (got < wanted)
            return ShortSegmentResult(source);
    }
    return CONV_OK;
}

// Every non-empty entry in address order, then one end-of-file record.
ResultCode WriteSortedSegments(FILE* source, SegmentTable& segments, HexWriter& writer,
                               const std::atomic<bool>& stop, ResultDetail* detail) {
    // Reorders the caller's table in place. The header indexes move along with the addresses, so
    // entry i still leads to its own program header when a failure is reported.
    SortSegments(segments);
    for (int i = 0; i < segments.count; ++i) {
        if (segments.lengths[i] == 0)
            continue;
        if (ResultCode code = WriteSegment(source, writer, segments.addresses[i],
                                           segments.lengths[i], segments.offsets[i], stop))
            return SegmentResult(code, segments, i, detail);
    }
    return writer.End();
}

// One segment and its end-of-file record.
ResultCode WriteSegmentWithEnd(FILE* source, HexWriter& writer, uint32_t address, uint32_t length,
                               uint32_t offset, const std::atomic<bool>& stop) {
    if (ResultCode code = WriteSegment(source, writer, address, length, offset, stop))
        return code;
    return writer.End();
}

} // namespace

ResultCode Elf2HexSegment(FILE* source, FILE* dest, uint32_t address, uint32_t length,
                          uint32_t offset, bool writeEnd, const std::atomic<bool>& stop) {
    HexWriter writer(dest, HexFlush::EveryRecord);
    const ResultCode code = writeEnd
                                ? WriteSegmentWithEnd(source, writer, address, length, offset, stop)
                                : WriteSegment(source, writer, address, length, offset, stop);
    return writer.Finish(code);
}

ResultCode Elf2Hex(const std::string& sourcePath, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, HexFlush flush, const DestinationOpener& open,
                   ResultDetail* detail) {
    ElfSource source(sourcePath);
    return Elf2Hex(source, destPath, allInOne, stop, flush, open, detail);
}

ResultCode Elf2Hex(ElfSource& elf, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, HexFlush flush, const DestinationOpener& open,
                   ResultDetail* detail) {
    return WithElfSource(
        elf,
        [&](FILE* source, SegmentTable& segments) {
            if (allInOne != 0)
                return WriteDestination(destPath, kRow.destMode, open, [&](FILE* dest) {
                    HexWriter writer(dest, flush);
                    return writer.Finish(
                        WriteSortedSegments(source, segments, writer, stop, detail));
                });
            return WriteSegmentFiles(
                segments, destPath, kRow.extension, kRow.destMode, open, [&](FILE* dest, int i) {
                    // Each file gets its own writer, so no state carries over from the previous
                    // one. The table isn't sorted on this path.
                    HexWriter writer(dest, flush);
                    return SegmentResult(writer.Finish(WriteSegmentWithEnd(
                                             source, writer, segments.addresses[i],
                                             segments.lengths[i], segments.offsets[i], stop)),
                                         segments, i, detail);
                });
        },
        detail);
}
