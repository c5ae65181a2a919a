#include "formats/bin/bin_image.h"
#include "os/file_kind.h"

#include <algorithm>
#include <cstring>

namespace {

// Small enough that a stop is seen quickly, large enough to move data in few calls.
constexpr size_t kBlockSize = 64 * 1024;

} // namespace

ResultCode ReadBinStream(FILE* source, const std::atomic<bool>& stop, const BinBlockSink& onBlock) {
    uint8_t block[kBlockSize];
    for (;;) {
        // Polled before each read, so that a source that waits for data (a terminal) is not
        // read again once a stop has been asked for.
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t got = std::fread(block, 1, sizeof block, source);
        const bool failed = std::ferror(source) != 0;
        if (got > 0) {
            if (ResultCode code = onBlock(block, got, failed))
                return code;
        }
        if (failed)
            return CONV_ERR_READ_SOURCE;
        if (got < sizeof block)
            return CONV_OK;
    }
}

ResultCode ReadBinImage(FILE* source, uint64_t base, MemoryImage& image,
                        const std::atomic<bool>& stop, ResultDetail* detail) {
    ImageRange range{base, {}};
    // A file's size is known up front; a pipe's is not.
    if (const std::optional<uint64_t> size = RegularFileSize(source))
        range.bytes.reserve(static_cast<size_t>(*size));
    if (ResultCode code =
            ReadBinStream(source, stop, [&range](const uint8_t* bytes, size_t size, bool) {
                range.bytes.insert(range.bytes.end(), bytes, bytes + size);
                return CONV_OK;
            }))
        return code;
    if (!range.bytes.empty() && range.end() - 1 < base)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "the data runs past the end of memory"});
    range.bytes.shrink_to_fit();
    image.Write(std::move(range), OverlapPolicy::Last);
    return CONV_OK;
}

ResultCode WriteBinRun(FILE* dest, uint64_t& at, uint64_t address, const uint8_t* bytes,
                       size_t size, uint8_t fill, const std::atomic<bool>& stop) {
    static constexpr size_t kFillSize = kBlockSize;
    uint8_t gap[kFillSize];
    if (address > at)
        std::memset(gap, fill, std::min<uint64_t>(address - at, kFillSize));
    auto put = [dest, &stop](const uint8_t* from, size_t n) -> ResultCode {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        return std::fwrite(from, 1, n, dest) == n ? CONV_OK : CONV_ERR_WRITE_DEST;
    };
    while (at < address) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(address - at, kFillSize));
        if (ResultCode code = put(gap, n))
            return code;
        at += n;
    }
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(size - done, kBlockSize);
        if (ResultCode code = put(bytes + done, n))
            return code;
        done += n;
        at += n;
    }
    return CONV_OK;
}

ResultCode WriteBinSpan(const MemoryImage& image, AddressSpan span, FILE* dest, uint8_t fill,
                        const std::atomic<bool>& stop) {
    uint64_t at = span.start;
    for (const ImageRange& range : image.ranges()) {
        if (ResultCode code = WriteBinRun(dest, at, range.address, range.bytes.data(),
                                          range.bytes.size(), fill, stop))
            return code;
    }
    return WriteBinRun(dest, at, span.end, nullptr, 0, fill, stop);
}

ResultCode WriteBinImage(const MemoryImage& image, FILE* dest, uint8_t fill,
                         const std::atomic<bool>& stop) {
    return WriteBinSpan(image, {image.lowest(), image.end()}, dest, fill, stop);
}
