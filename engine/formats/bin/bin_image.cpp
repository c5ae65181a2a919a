#include "formats/bin/bin_image.h"
#include "os/file_kind.h"

#include <algorithm>
#include <cstring>

ResultCode ReadBinImage(FILE* source, uint64_t base, MemoryImage& image,
                        const std::atomic<bool>& stop, ResultDetail* detail) {
    ImageRange range{base, {}};
    // A file's size is known up front; a pipe's is not.
    if (const std::optional<uint64_t> size = RegularFileSize(source))
        range.bytes.reserve(static_cast<size_t>(*size));
    uint8_t block[64 * 1024];
    for (;;) {
        // Polled before each read, so that a source that waits for data (a terminal) is not
        // read again once a stop has been asked for.
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t got = std::fread(block, 1, sizeof block, source);
        if (got == 0)
            break;
        range.bytes.insert(range.bytes.end(), block, block + got);
    }
    if (std::ferror(source))
        return CONV_ERR_READ_SOURCE;
    if (!range.bytes.empty() && range.end() - 1 < base)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "the data runs past the end of memory"});
    range.bytes.shrink_to_fit();
    image.Write(std::move(range), OverlapPolicy::Last);
    return CONV_OK;
}

ResultCode WriteBinImage(const MemoryImage& image, FILE* dest, uint8_t fill,
                         const std::atomic<bool>& stop) {
    uint8_t block[64 * 1024];
    std::memset(block, fill, sizeof block);
    // Written a block at a time, with the stop flag polled before each.
    auto put = [dest, &stop](const uint8_t* bytes, size_t n) -> ResultCode {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        return std::fwrite(bytes, 1, n, dest) == n ? CONV_OK : CONV_ERR_WRITE_DEST;
    };
    uint64_t at = image.lowest();
    for (const ImageRange& range : image.ranges()) {
        for (uint64_t gap = range.address - at; gap > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(gap, sizeof block));
            if (ResultCode code = put(block, n))
                return code;
            gap -= n;
        }
        for (size_t done = 0; done < range.bytes.size();) {
            const size_t n = std::min(range.bytes.size() - done, sizeof block);
            if (ResultCode code = put(range.bytes.data() + done, n))
                return code;
            done += n;
        }
        at = range.end();
    }
    return CONV_OK;
}
