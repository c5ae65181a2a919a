#include "conversions/elf_to_hex.h"
#include "core/limits.h"

#include "conversions/elf_source.h"
#include "core/conversion_table.h"

#include <algorithm>

namespace {

// The outputs' names and stream mode.
constexpr const ConversionRow& kRow = RowOf(Conversion::Elf2Hex);

// Small enough that a stop is seen quickly, large enough to move data in few calls.
constexpr size_t kBlockSize = 64 * 1024;

// The records of one segment, starting at the segment's own address (not realigned to
// multiples of 16) with the type-04 record of its window.
ResultCode WriteSegment(FILE* source, HexWriter& writer, uint64_t address, uint64_t length,
                        uint64_t offset, const std::atomic<bool>& stop) {
    if (address + length > ADDRESS_SPACE)
        return CONV_ERR_ADDRESS_4G;
    if (offset > INT64_MAX || fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    if (ResultCode code = writer.Start(static_cast<uint32_t>(address)))
        return code;
    uint8_t block[kBlockSize];
    for (uint64_t remaining = length; remaining > 0;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, sizeof block));
        const size_t got = std::fread(block, 1, wanted, source);
        if (ResultCode code = writer.Write(block, got, stop))
            return code;
        // Bytes past the end of the file make the segment invalid; no end record follows.
        // A cut inside a record writes its bytes; a cut between records comes where the next
        // record would start, after the stop test and its window's record.
        if (got < wanted) {
            unsigned room = 0;
            ResultCode code = CONV_OK;
            if (writer.waiting())
                code = writer.WriteRest();
            else if (stop.load(std::memory_order_relaxed))
                code = CONV_ERR_STOPPED;
            else
                code = writer.PrepareRecord(room);
            return code != CONV_OK ? code : ShortSegmentResult(source);
        }
        remaining -= got;
    }
    return writer.WriteRest();
}

// Every piece of the window's merge order, then one end-of-file record.
ResultCode WriteMergedSegments(FILE* source, const SegmentTable& segments, HexWriter& writer,
                               const std::atomic<bool>& stop, ResultDetail* detail) {
    const ElfPlacement placement = PlaceElfPieces(SegmentPieces(segments), ElfMergeOrder::Address);
    int header = -1;
    if (ResultCode code = WriteElfHexPieces(source, placement.order, writer, stop, &header)) {
        if (code == CONV_ERR_ELF_INVALID && detail != nullptr)
            *detail = {.header = header, .reason = "segment bytes past the end of the file"};
        return code;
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

ResultCode WriteElfHexPieces(FILE* source, const std::vector<ElfLoadPiece>& pieces,
                             HexWriter& writer, const std::atomic<bool>& stop, int* header) {
    for (const ElfLoadPiece& piece : pieces) {
        if (ResultCode code =
                WriteSegment(source, writer, piece.address, piece.size, piece.offset, stop)) {
            *header = piece.header;
            return code;
        }
    }
    return CONV_OK;
}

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
                        WriteMergedSegments(source, segments, writer, stop, detail));
                });
            return WriteSegmentFiles(
                segments, destPath, kRow.extension, kRow.destMode, open, [&](FILE* dest, int i) {
                    HexWriter writer(dest, flush);
                    return SegmentResult(writer.Finish(WriteSegmentWithEnd(
                                             source, writer, segments.places[i],
                                             segments.lengths[i], segments.offsets[i], stop)),
                                         segments, i, detail);
                });
        },
        detail);
}
