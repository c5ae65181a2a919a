// Where the data of an Intel HEX file lies and which records make it, for the command-line HEX
// info: the ranges of data, the number of records of each type and the start address.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <cstdio>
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
    // The value of the last type-05 record, and the CS:IP of the last type-03 record, when they
    // carry four bytes.
    std::optional<uint32_t> startLinear;
    std::optional<uint32_t> startSegment;
    // Whether the stream holds a line that starts with ':'; a file without one is no HEX file.
    bool hasRecords = false;
};

// Reads `stream` ("r") from its current position with the reader's rules: lines that don't start
// with ':' are skipped, reading ends at the first end-of-file record. Results: CONV_OK,
// CONV_ERR_HEX_INVALID, CONV_ERR_ADDRESS_4G (data past 0xFFFFFFFF), CONV_ERR_READ_SOURCE,
// CONV_ERR_INTERNAL (no memory for the line buffer).
ResultCode HexReadLayout(FILE* stream, HexLayout& layout);
