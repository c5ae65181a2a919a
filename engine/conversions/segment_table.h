// The segment table of a 32-bit ELF/AXF file: which bytes of the file go where.
#pragma once

#include "core/result.h"
#include "formats/elf/elf_file.h"
#include "formats/elf/elf_image.h"

#include <cstdint>
#include <cstdio>

constexpr int MAX_SEGMENTS = 16;

// One entry per program header; index i of the arrays is one segment.
struct SegmentTable {
    int32_t count = 0;                     // on entry to ElfReadSegments: the capacity
    uint32_t addresses[MAX_SEGMENTS] = {}; // p_vaddr, the run address: what reports show
    uint32_t places[MAX_SEGMENTS] = {};    // where the bytes go: ElfLoadAddress
    uint32_t lengths[MAX_SEGMENTS] = {};   // p_filesz
    uint32_t offsets[MAX_SEGMENTS] = {};   // p_offset
    int32_t headers[MAX_SEGMENTS] = {};    // the program header's index in the file
};

// Fills `table` from `facts` in program-header order: every program header, whatever its type
// or size, running at p_vaddr and placed at ElfLoadAddress: a loadable header at p_paddr unless
// every loadable header has p_paddr 0. (The section rule is ElfLoadPieces'.) More
// entries than `table.count` (the capacity) gives CONV_ERR_TOO_MANY_SEGMENTS and leaves the table
// as it was.
ResultCode ElfPlaceSegments(const ElfFileFacts& facts, SegmentTable& table);

// Reads the program headers of `stream` ("rb") with ElfReadFacts and places them in `table`.
// `table.count` must hold the capacity (MAX_SEGMENTS) on entry; it is checked before any program
// header is read, and a table cut short still sets the count. `detail`, when given, receives what
// ElfReadFacts finds wrong. `facts`, when given, receives what ElfReadFacts read.
ResultCode ElfReadSegments(FILE* stream, SegmentTable& table, ResultDetail* detail = nullptr,
                           ElfFileFacts* facts = nullptr);

// The entries as pieces at their places, in table order, for PlaceElfPieces.
std::vector<ElfLoadPiece> SegmentPieces(const SegmentTable& table);

// Orders entries 0 to count-1 by ascending unsigned address (ElfAddressOrder).
void SortSegments(SegmentTable& table);
