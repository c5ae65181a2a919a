// Where two memory images differ: spans whose bytes differ, and spans held by one side only.
// morvane-cli's compare and Morvane Image's Compare with… both list these.
#pragma once

#include "memory/memory_image.h"

#include <vector>

struct ImageDifference {
    // OnlyThis: held by `image` alone; OnlyOther: held by `other` alone.
    enum class Kind { Differ, OnlyThis, OnlyOther };
    AddressSpan span;
    Kind kind = Kind::Differ;
};

// The differences of `other` from `image`, in address order, neighbours of one kind joined; how
// each side's bytes are cut into ranges plays no part. Start addresses are not compared.
std::vector<ImageDifference> CompareImages(const MemoryImage& image, const MemoryImage& other);
