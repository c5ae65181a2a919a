/*
 * Moves raw bytes between a stream and a MemoryImage: reading turns the whole stream into one
 * range at the given base, writing lays the ranges out from the lowest address and pads the gaps
 * with the fill byte.
 */
#include "bin_image.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

ImageResult ReadBinImage(FILE* source, uint64_t base, MemoryImage& image) {
    ImageRange range{base, {}};
    // A file's size is known up front; a pipe's is not.
    struct stat status;
    if (fstat(fileno(source), &status) == 0 && S_ISREG(status.st_mode))
        range.bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t block[64 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, source)) > 0)
        range.bytes.insert(range.bytes.end(), block, block + got);
    if (std::ferror(source))
        return ImageResult::Fail(CONV_ERR_READ_SOURCE, "read error");
    // Testing the last byte instead of the end accepts data that stops exactly at the top, where
    // the end wraps to 0 and 0 - 1 is the highest address.
    if (!range.bytes.empty() && range.end() - 1 < base)
        return ImageResult::Fail(CONV_ERR_ADDRESS_4G, "the data runs past the end of memory");
    range.bytes.shrink_to_fit();
    image.Write(std::move(range), OverlapPolicy::Last);
    return {};
}

ImageResult WriteBinImage(const MemoryImage& image, FILE* dest, uint8_t fill) {
    uint8_t block[64 * 1024];
    std::memset(block, fill, sizeof block);
    uint64_t at = image.lowest();
    for (const ImageRange& range : image.ranges()) {
        // Needs ascending ranges without overlap, or the unsigned difference would wrap. A range
        // ending at 0x110 before one at 0x120 gives 16 fill bytes.
        for (uint64_t gap = range.address - at; gap > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(gap, sizeof block));
            if (std::fwrite(block, 1, n, dest) != n)
                return ImageResult::Fail(CONV_ERR_WRITE_DEST, "write error");
            gap -= n;
        }
        if (std::fwrite(range.bytes.data(), 1, range.bytes.size(), dest) != range.bytes.size())
            return ImageResult::Fail(CONV_ERR_WRITE_DEST, "write error");
        at = range.end();
    }
    return {};
}
