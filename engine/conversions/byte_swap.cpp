#include "conversions/byte_swap.h"

#include <cstdint>
#include <utility>

namespace {

constexpr size_t kUnit = 4;
// A multiple of the unit, so only the last block of a file can end with a shorter tail.
constexpr size_t kBlockSize = 64 * 1024;

// Swaps the units of `data` in place, testing the stop flag after each one as if the units
// were read one by one. Returns the number of bytes to write and whether a stop was seen.
std::pair<size_t, bool> SwapUnits(uint8_t* data, size_t size, const std::atomic<bool>& stop) {
    size_t done = 0;
    for (; done + kUnit <= size; done += kUnit) {
        std::swap(data[done], data[done + 3]);
        std::swap(data[done + 1], data[done + 2]);
        if (stop.load(std::memory_order_relaxed))
            return {done + kUnit, true};
    }
    // The tail rules 3 -> b1 b0 b2 and 2 -> b1 b0 both exchange the first two bytes.
    if (size - done >= 2)
        std::swap(data[done], data[done + 1]);
    return {size, false};
}

} // namespace

ResultCode SwapBytes(FILE* source, FILE* dest, const std::atomic<bool>& stop) {
    uint8_t block[kBlockSize];
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, source);
        const auto [size, stopped] = SwapUnits(block, got, stop);
        if (size > 0 && std::fwrite(block, 1, size, dest) != size)
            return CONV_ERR_WRITE_DEST;
        if (stopped)
            return CONV_ERR_STOPPED;
        if (got < sizeof block)
            break;
    }
    if (std::ferror(source))
        return CONV_ERR_READ_SOURCE;
    // The caller closes the stream; flushing here lets a failed write be reported.
    return std::fflush(dest) == 0 ? CONV_OK : CONV_ERR_WRITE_DEST;
}
