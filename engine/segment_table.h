// The program-header table of a 32-bit ELF/AXF file, read in either byte order.
#pragma once

#include "result.h"

#include <cstdint>
#include <cstdio>

constexpr int MAX_SEGMENTS = 16;

// One entry per program header, whatever its type; index i of the three arrays is one segment.
struct SegmentTable {
    int32_t count = 0;                     // on entry to ElfReadSegments: the capacity
    uint32_t addresses[MAX_SEGMENTS] = {}; // p_vaddr
    uint32_t lengths[MAX_SEGMENTS] = {};   // p_filesz
    uint32_t offsets[MAX_SEGMENTS] = {};   // p_offset
};

// Checks the ELF header of `stream` ("rb") and fills `table` in program-header order.
// `table.count` must hold the capacity (MAX_SEGMENTS) on entry. A read error, or a stream that
// can't be positioned (a pipe), gives CONV_ERR_READ_SOURCE.
ResultCode ElfReadSegments(FILE* stream, SegmentTable& table);

// Orders entries 0 to count-1 by ascending unsigned address (exchange sort, fixed order).
void SortSegments(SegmentTable& table);
