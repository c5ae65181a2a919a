// Cuts a memory image into the data records of a text format: records follow each other
// through touching ranges, start anew after a gap, and never cross a boundary of `boundary`
// bytes (0 for none).
#pragma once

#include "memory/memory_image.h"

#include <algorithm>
#include <cstdint>

// Calls `emit(address, bytes, count)` for each record of at most `length` bytes, in address
// order; stops at the first call that returns false and gives false then.
template <class Emit>
bool ForEachImageRecord(const MemoryImage& image, unsigned length, uint64_t boundary, Emit&& emit) {
    uint8_t joined[256];
    const std::vector<ImageRange>& ranges = image.ranges();
    for (size_t i = 0; i < ranges.size();) {
        // One run of touching ranges: [i, last].
        size_t last = i;
        while (last + 1 < ranges.size() && ranges[last + 1].address == ranges[last].end())
            ++last;
        size_t at = i;
        uint64_t address = ranges[i].address;
        const uint64_t runEnd = ranges[last].end();
        while (address < runEnd) {
            uint64_t count = std::min<uint64_t>(length, runEnd - address);
            if (boundary != 0)
                count = std::min(count, boundary - address % boundary);
            while (ranges[at].end() <= address)
                ++at;
            const ImageRange& range = ranges[at];
            const uint8_t* bytes = range.bytes.data() + (address - range.address);
            if (address + count > range.end()) {
                // The record spans touching ranges: gather its bytes.
                size_t filled = 0;
                for (size_t r = at; filled < count; ++r) {
                    const uint64_t from = address + filled;
                    const size_t n = static_cast<size_t>(
                        std::min<uint64_t>(count - filled, ranges[r].end() - from));
                    std::copy_n(ranges[r].bytes.data() + (from - ranges[r].address), n,
                                joined + filled);
                    filled += n;
                }
                bytes = joined;
            }
            if (!emit(address, bytes, static_cast<unsigned>(count)))
                return false;
            address += count;
        }
        i = last + 1;
    }
    return true;
}
