#include "conversions/elf_to_bin.h"

#include "conversions/elf_source.h"
#include "core/conversion_table.h"

#include <algorithm>
#include <cstring>

namespace {

// The outputs' names and stream mode.
constexpr const ConversionRow& kRow = RowOf(Conversion::Elf2Bin);

// Small enough that a stop is seen quickly, large enough to move data in few calls.
constexpr size_t kBlockSize = 64 * 1024;

ResultCode WriteFill(FILE* dest, uint64_t count) {
    uint8_t block[kBlockSize];
    std::memset(block, 0xFF, sizeof block);
    while (count > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, sizeof block));
        if (std::fwrite(block, 1, n, dest) != n)
            return CONV_ERR_WRITE_DEST;
        count -= n;
    }
    return CONV_OK;
}

// Writes every non-empty entry (sorted) at its address minus `base`. Gaps are filled with 0xFF
// as the file grows; an entry that starts inside what is already written overwrites it, so the
// later entry wins shared bytes and every byte stays at its address.
ResultCode PlaceSegments(FILE* source, FILE* dest, const SegmentTable& segments, uint32_t base,
                         const std::atomic<bool>& stop, ResultDetail* detail) {
    uint64_t fileEnd = 0;
    uint64_t position = 0;
    for (int i = 0; i < segments.count; ++i) {
        if (segments.lengths[i] == 0)
            continue;
        const uint64_t at = segments.addresses[i] - base;
        const uint64_t seekTo = std::min(at, fileEnd);
        if (seekTo != position && fseeko(dest, static_cast<off_t>(seekTo), SEEK_SET) != 0)
            return CONV_ERR_WRITE_DEST;
        if (at > fileEnd) {
            if (ResultCode code = WriteFill(dest, at - fileEnd))
                return code;
        }
        if (ResultCode code =
                ElfCopySegment(source, dest, segments.lengths[i], segments.offsets[i], stop))
            return SegmentResult(code, segments, i, detail);
        position = at + segments.lengths[i];
        fileEnd = std::max(fileEnd, position);
    }
    return CONV_OK;
}

ResultCode Elf2BinAllInOne(FILE* source, SegmentTable& segments, const std::string& destPath,
                           const std::atomic<bool>& stop, const DestinationOpener& open,
                           ResultDetail* detail) {
    if (MergedImageSize(segments) > MAX_ELF_IMAGE_SIZE)
        return CONV_ERR_ELF_TOO_BIG;
    SortSegments(segments);
    // The lowest address starts the image even when its entry is empty.
    const uint32_t base = segments.count > 0 ? segments.addresses[0] : 0;
    return WriteDestination(destPath, kRow.destMode, open, [&](FILE* dest) {
        return PlaceSegments(source, dest, segments, base, stop, detail);
    });
}

} // namespace

uint64_t MergedImageSize(const SegmentTable& table) {
    const uint32_t* addresses = table.addresses;
    const uint64_t base =
        table.count > 0 ? *std::min_element(addresses, addresses + table.count) : 0;
    uint64_t end = base;
    for (int i = 0; i < table.count; ++i) {
        if (table.lengths[i] != 0)
            end = std::max(end, uint64_t{table.addresses[i]} + table.lengths[i]);
    }
    return end - base;
}

ResultCode ElfCopySegment(FILE* source, FILE* dest, uint32_t length, uint32_t offset,
                          const std::atomic<bool>& stop) {
    if (!source || !dest)
        return CONV_ERR_BAD_PARAM;
    if (ResultCode code = SeekSegment(source, offset))
        return code;

    uint8_t block[kBlockSize];
    for (uint32_t left = length; left > 0;) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t wanted = std::min<size_t>(left, sizeof block);
        const size_t got = std::fread(block, 1, wanted, source);
        // The bytes that did arrive are kept, also when the segment is cut short.
        if (got > 0 && std::fwrite(block, 1, got, dest) != got)
            return CONV_ERR_WRITE_DEST;
        if (got < wanted)
            return ShortSegmentResult(source);
        left -= static_cast<uint32_t>(got);
    }
    return CONV_OK;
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
