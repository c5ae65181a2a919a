// The lines of the HEX info and ELF info report windows.
#pragma once

#include "conversions/segment_table.h"

#include <array>
#include <cstdint>
#include <string>

// The total length line (upper) and the base address line (lower) of the HEX info report.
std::array<std::string, 2> HexInfoLines(uint32_t totalLength, uint32_t baseAddress);

// The ELF info report: the segment count line and the lines of the first three entries.
std::array<std::string, 4> ElfInfoLines(const SegmentTable& table);
