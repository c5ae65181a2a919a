#include "conversions/elf_to_bin.h"

#include "conversions/elf_source.h"
#include "core/conversion_table.h"

#include "formats/bin/bin_image.h"
#include <algorithm>

namespace {

// The outputs' names and stream mode.
constexpr const ConversionRow& kRow = RowOf(Conversion::Elf2Bin);

// Small enough that a stop is seen quickly, large enough to move data in few calls.
constexpr size_t kBlockSize = 64 * 1024;

// Copies `length` bytes of `source` from `offset` through the BIN gap writer to `address`, `at`
// being where the destination ends.
ResultCode CopyRun(FILE* source, FILE* dest, uint64_t& at, uint64_t address, uint64_t length,
                   uint64_t offset, const std::atomic<bool>& stop) {
    if (offset > INT64_MAX || fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    uint8_t block[kBlockSize];
    for (uint64_t left = length; left > 0;) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left, sizeof block));
        const size_t got = std::fread(block, 1, wanted, source);
        // The bytes that did arrive are kept, also when the segment is cut short.
        if (ResultCode code = WriteBinRun(dest, at, address, block, got, 0xFF, stop))
            return code;
        if (got < wanted)
            return ShortSegmentResult(source);
        address += got;
        left -= got;
    }
    return CONV_OK;
}

ResultCode Elf2BinAllInOne(FILE* source, const SegmentTable& segments, const std::string& destPath,
                           const std::atomic<bool>& stop, const DestinationOpener& open,
                           ResultDetail* detail) {
    const ElfPlacement placement = PlaceElfPieces(SegmentPieces(segments), ElfMergeOrder::Address);
    if (placement.end - placement.start > MAX_ELF_IMAGE_SIZE)
        return CONV_ERR_ELF_TOO_BIG;
    return WriteDestination(destPath, kRow.destMode, open, [&](FILE* dest) {
        int header = -1;
        const ResultCode code = WriteElfBinImage(source, placement, dest, stop, &header);
        if (code == CONV_ERR_ELF_INVALID && detail != nullptr)
            *detail = {.header = header, .reason = "segment bytes past the end of the file"};
        return code;
    });
}

} // namespace

uint64_t MergedImageSize(const SegmentTable& table) {
    const ElfPlacement placement = PlaceElfPieces(SegmentPieces(table), ElfMergeOrder::Address);
    return placement.end - placement.start;
}

ResultCode WriteElfBinImage(FILE* source, const ElfPlacement& placement, FILE* dest,
                            const std::atomic<bool>& stop, int* header) {
    uint64_t at = placement.start;
    for (const ElfLoadPiece& piece : placement.pieces) {
        if (ResultCode code =
                CopyRun(source, dest, at, piece.address, piece.size, piece.offset, stop)) {
            *header = piece.header;
            return code;
        }
    }
    return CONV_OK;
}

ResultCode ElfCopySegment(FILE* source, FILE* dest, uint32_t length, uint32_t offset,
                          const std::atomic<bool>& stop) {
    if (!source || !dest)
        return CONV_ERR_BAD_PARAM;
    uint64_t at = 0;
    return CopyRun(source, dest, at, 0, length, offset, stop);
}

ResultCode Elf2Bin(const std::string& sourcePath, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, const DestinationOpener& open,
                   ResultDetail* detail) {
    ElfSource source(sourcePath);
    return Elf2Bin(source, destPath, allInOne, stop, open, detail);
}

ResultCode Elf2Bin(ElfSource& elf, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, const DestinationOpener& open,
                   ResultDetail* detail) {
    return WithElfSource(
        elf,
        [&](FILE* source, SegmentTable& segments) {
            if (allInOne != 0)
                return Elf2BinAllInOne(source, segments, destPath, stop, open, detail);
            return WriteSegmentFiles(
                segments, destPath, kRow.extension, kRow.destMode, open, [&](FILE* dest, int i) {
                    return SegmentResult(ElfCopySegment(source, dest, segments.lengths[i],
                                                        segments.offsets[i], stop),
                                         segments, i, detail);
                });
        },
        detail);
}
