// Finding a run of bytes in a sparse memory image: a match lies wholly in held bytes (ranges that
// touch count as one), never across a gap, and the search wraps round the image's ends.
#pragma once

#include "memory/memory_image.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class SearchDirection { Forward, Backward };

struct ImageMatch {
    uint64_t address = 0;
    bool wrapped = false; // found only after passing the image's end (or start, backward)
};

// The first match starting at or after `from` (Forward) or the last starting before `from`
// (Backward); when there is none that way, the first (last) in the whole image, marked wrapped.
// None for an empty pattern or when the image holds no match.
std::optional<ImageMatch> FindInImage(const MemoryImage& image, const std::vector<uint8_t>& pattern,
                                      uint64_t from, SearchDirection direction);
