// Where the data of an Intel HEX file lies and which records make it, for the command-line HEX
// info: the ranges of data, the number of records of each type and the start address. The
// memory-image reader (hex_image.h) fills it as it reads.
#pragma once

#include "memory/memory_image.h"

#include <cstdint>
#include <optional>
#include <vector>

// Addresses start to end - 1; `end` may be 0x100000000 for data that ends at 0xFFFFFFFF.
struct HexRange {
    uint32_t start;
    uint64_t end;
};

struct HexLayout {
    // Every address some data record fills, as ascending ranges that neither touch nor overlap.
    std::vector<HexRange> ranges;
    // Records of each type 00 to 05 up to the first end-of-file record (included).
    uint64_t recordCounts[6] = {};
    // The value of the last type-05 record, and the CS:IP of the last type-03 record.
    std::optional<uint32_t> startLinear;
    std::optional<uint32_t> startSegment;
};

// The ranges of `image` (which holds no data above 0xFFFFFFFF), touching ones joined.
std::vector<HexRange> JoinedRanges(const MemoryImage& image);
