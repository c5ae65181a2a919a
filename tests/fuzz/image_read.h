// What a memory-image reader gave for one text, compared by content: the HEX and S-record fuzz
// targets check that variants of a text read the same.
#pragma once

#include "core/result.h"
#include "image/memory_image.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace fuzzinput {

// The image as addresses and bytes, touching ranges joined: how the reader cut its ranges is
// no part of what it read.
inline std::vector<std::pair<uint64_t, std::vector<uint8_t>>> Joined(const MemoryImage& image) {
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> joined;
    for (const ImageRange& range : image.ranges()) {
        if (joined.empty() || joined.back().first + joined.back().second.size() != range.address)
            joined.push_back({range.address, {}});
        joined.back().second.insert(joined.back().second.end(), range.bytes.begin(),
                                    range.bytes.end());
    }
    return joined;
}

struct Read {
    ResultCode code;
    MemoryImage image;
    bool operator==(const Read& other) const {
        return code == other.code && image.start == other.image.start &&
               Joined(image) == Joined(other.image);
    }
};

} // namespace fuzzinput
