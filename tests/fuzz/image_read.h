// What a memory-image reader gave for one text, compared by content: the HEX and S-record fuzz
// targets check that variants of a text read the same.
#pragma once

#include "core/result.h"
#include "core/result_detail.h"
#include "fuzz_input.h"
#include "memory/memory_image.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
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

// Reads `text` with `reader` (calling ReadHexImage or ReadSrecImage) and checks what every image
// reader promises: a result among `results`, no data past 0xFFFFFFFF, and a refusal with a reason
// (and a line, when `refusalHasLine`).
template <class Reader>
Read CheckedRead(Reader reader, const std::string& text, std::initializer_list<ResultCode> results,
                 bool refusalHasLine) {
    MemoryFile stream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    Read read;
    ResultDetail detail;
    read.code = reader(stream.get(), read.image, kNoStop, &detail);
    Check(std::find(results.begin(), results.end(), read.code) != results.end(),
          "the reader gave an undocumented result");
    if (read.code == CONV_OK)
        Check(read.image.end() <= uint64_t{1} << 32, "data past 0xFFFFFFFF");
    else
        // A text without any record has no line to name.
        Check(!detail.reason.empty() &&
                  (detail.line != 0 || !refusalHasLine || detail.reason == "no record at all"),
              "a refusal without a line or a reason");
    return read;
}

} // namespace fuzzinput
