// Where two memory images differ: spans whose bytes differ, and spans held by one side only.
// morvane-cli's compare and Morvane Image's Compare with… both list these.
#pragma once

#include "memory/memory_image.h"

#include <algorithm>
#include <vector>

struct ImageDifference {
    // OnlyThis: held by `image` alone; OnlyOther: held by `other` alone.
    enum class Kind { Differ, OnlyThis, OnlyOther };
    static constexpr int kShownBytes = 8;
    AddressSpan span;
    Kind kind = Kind::Differ;
    // The first bytes of the span on either side (as many as the span has, up to kShownBytes;
    // none on a side that holds none of it), for the list to show both values.
    uint8_t ours[kShownBytes] = {};
    uint8_t theirs[kShownBytes] = {};
    int shown() const { return int(std::min<uint64_t>(span.end - span.start, kShownBytes)); }
};

// The differences of `other` from `image`, in address order, neighbours of one kind joined, each
// with its first bytes on both sides; how each side's bytes are cut into ranges plays no part.
// Start addresses are not compared.
std::vector<ImageDifference> CompareImages(const MemoryImage& image, const MemoryImage& other);
