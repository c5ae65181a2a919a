// Where two memory images differ: spans whose bytes differ, and spans held by one side only.
#pragma once

#include "memory/memory_image.h"

#include <vector>

struct ImageDifference {
    enum class Kind { Differ, OnlyThis, OnlyOther };
    AddressSpan span;
    Kind kind = Kind::Differ;
};

// The differences of `other` from `image`, in address order, neighbours of one kind joined.
std::vector<ImageDifference> CompareImages(const MemoryImage& image, const MemoryImage& other);
