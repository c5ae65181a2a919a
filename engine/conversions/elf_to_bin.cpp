#include "conversions/elf_to_bin.h"

#include "conversions/elf_source.h"
#include "core/conversion_table.h"

#include "formats/bin/bin_image.h"
#include "os/file_kind.h"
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
    const std::vector<ElfLoadPiece> pieces = SegmentPieces(segments);
    const ElfPlacement whole = PlaceElfPieces(pieces, ElfMergeOrder::Address);
    if (whole.end - whole.start > MAX_ELF_IMAGE_SIZE)
        return CONV_ERR_ELF_TOO_BIG;
    // Every segment is read, also one that later ones cover, as the conversion copies each in
    // address order: the first whose bytes run past the end of the file ends the image with the
    // bytes that exist, and the conversion fails with its header.
    std::vector<ElfLoadPiece> read;
    int cut = -1;
    if (const std::optional<uint64_t> size = RegularFileSize(source)) {
        std::vector<uint64_t> addresses;
        for (const ElfLoadPiece& piece : pieces)
            addresses.push_back(piece.address);
        for (const size_t i : ElfAddressOrder(addresses)) {
            ElfLoadPiece piece = pieces[i];
            if (piece.size != 0 && piece.offset + piece.size > *size) {
                piece.size = piece.offset < *size ? *size - piece.offset : 0;
                cut = piece.header;
            }
            read.push_back(piece);
            if (cut >= 0)
                break;
        }
    }
    ElfPlacement placement = whole;
    if (cut >= 0) {
        placement = PlaceElfPieces(read, ElfMergeOrder::Header);
        // The image still starts at the lowest address of any header, an empty one's too.
        if (placement.pieces.empty())
            placement.end = read.front().address;
        placement.start = read.front().address;
    }
    return WriteDestination(destPath, kRow.destMode, open, [&](FILE* dest) {
        int header = cut;
        ResultCode code = WriteElfBinImage(source, placement, dest, stop, &header);
        if (code == CONV_OK && cut >= 0) {
            // The fill up to the cut segment is written before its bytes are found missing.
            uint64_t at = placement.end;
            if (read.back().address > at)
                code = WriteBinRun(dest, at, read.back().address, nullptr, 0, 0xFF, stop);
            if (code == CONV_OK)
                code = CONV_ERR_ELF_INVALID;
        }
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
