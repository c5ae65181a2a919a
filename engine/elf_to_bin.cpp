#include "elf_to_bin.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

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

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - ending.size(),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

ResultCode Elf2BinMultiple(FILE* source, const SegmentTable& segments,
                           const std::string& destPath) {
    for (int i = 0; i < segments.count; ++i) {
        const std::string name = SegmentFileName(destPath, segments.count, i, ".bin");
        FILE* dest = std::fopen(name.c_str(), "wb");
        if (!dest)
            return CONV_ERR_CREATE_DEST;
        const ResultCode code =
            ElfCopySegment(source, dest, segments.lengths[i], segments.offsets[i]);
        if (ResultCode closed = CloseDestination(dest, code))
            return closed;
    }
    return CONV_OK;
}

// Writes every non-empty entry (sorted) at its address minus `base`. Gaps are filled with 0xFF
// as the file grows; an entry that starts inside what is already written overwrites it, so the
// later entry wins shared bytes and every byte stays at its address.
ResultCode PlaceSegments(FILE* source, FILE* dest, const SegmentTable& segments, uint32_t base) {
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
                ElfCopySegment(source, dest, segments.lengths[i], segments.offsets[i]))
            return code;
        position = at + segments.lengths[i];
        fileEnd = std::max(fileEnd, position);
    }
    return CONV_OK;
}

ResultCode Elf2BinAllInOne(FILE* source, SegmentTable& segments, const std::string& destPath) {
    SortSegments(segments);
    // The lowest address starts the image even when its entry is empty.
    const uint32_t base = segments.count > 0 ? segments.addresses[0] : 0;
    uint64_t end = base;
    for (int i = 0; i < segments.count; ++i) {
        if (segments.lengths[i] != 0)
            end = std::max(end, uint64_t{segments.addresses[i]} + segments.lengths[i]);
    }
    if (end - base > MAX_ELF_IMAGE_SIZE)
        return CONV_ERR_ELF_TOO_BIG;

    FILE* dest = std::fopen(destPath.c_str(), "wb");
    if (!dest)
        return CONV_ERR_CREATE_DEST;
    return CloseDestination(dest, PlaceSegments(source, dest, segments, base));
}

} // namespace

ResultCode ElfCopySegment(FILE* source, FILE* dest, uint32_t length, uint32_t offset) {
    if (!source || !dest)
        return CONV_ERR_BAD_PARAM;
    // An offset past the end of the file shows up as a short read; a stream that can't be
    // positioned at all would hand out the wrong bytes.
    if (fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    g_stopRequested.store(false, std::memory_order_relaxed);

    uint8_t block[kBlockSize];
    for (uint32_t left = length; left > 0;) {
        if (g_stopRequested.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t wanted = std::min<size_t>(left, sizeof block);
        const size_t got = std::fread(block, 1, wanted, source);
        // The bytes that did arrive are kept, also when the segment is cut short.
        if (got > 0 && std::fwrite(block, 1, got, dest) != got)
            return CONV_ERR_WRITE_DEST;
        if (got < wanted)
            return std::ferror(source) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
        left -= static_cast<uint32_t>(got);
    }
    return CONV_OK;
}

std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension) {
    if (count <= 1)
        return destPath;
    const std::string suffix = "-" + std::to_string(index);
    // A name that is nothing but the extension gets the suffix at its end.
    if (destPath.size() > extension.size() && EndsWithIgnoringCase(destPath, extension)) {
        const size_t at = destPath.size() - extension.size();
        return destPath.substr(0, at) + suffix + destPath.substr(at);
    }
    return destPath + suffix;
}

ResultCode Elf2Bin(const std::string& sourcePath, const std::string& destPath, int allInOne) {
    SourceFile source;
    SegmentTable segments;
    if (ResultCode code = ElfOpenSource(sourcePath, source, segments))
        return code;
    if (allInOne == 0)
        return Elf2BinMultiple(source.get(), segments, destPath);
    return Elf2BinAllInOne(source.get(), segments, destPath);
}

ResultCode ElfOpenSource(const std::string& sourcePath, SourceFile& source, SegmentTable& table) {
    source.reset(std::fopen(sourcePath.c_str(), "rb"));
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    table.count = MAX_SEGMENTS;
    return ElfReadSegments(source.get(), table);
}

ResultCode CloseDestination(FILE* dest, ResultCode result) {
    const bool closed = std::fclose(dest) == 0;
    return result == CONV_OK && !closed ? CONV_ERR_WRITE_DEST : result;
}
