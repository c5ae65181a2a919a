/*
 * Formats the report lines as plain text, always returning a fixed number of them whatever the
 * input.
 */
#include "conversions/info_lines.h"

#include <cstdio>

std::array<std::string, 2> HexInfoLines(uint32_t totalLength, uint32_t baseAddress) {
    char length[64];
    char base[64];
    // The length is printed without padding and the base with eight digits: 0x1A4 stays 0x1A4, but
    // 0x8000 becomes 0x00008000.
    std::snprintf(length, sizeof length, "Total Length\t=     0x%X", totalLength);
    std::snprintf(base, sizeof base, "Base Address\t=     0x%.8X", baseAddress);
    return {length, base};
}

std::array<std::string, 4> ElfInfoLines(const SegmentTable& table) {
    std::array<std::string, 4> lines;
    char text[64];
    std::snprintf(text, sizeof text, "Segment Number = %d", table.count);
    lines[0] = text;
    // Present entries are labelled from 0, missing lines from 1.
    for (int i = 0; i < 3; ++i) {
        // With one entry the labels run 0, 2, 3; entries past the third show only in the count.
        if (i < table.count)
            std::snprintf(text, sizeof text, "Segment - %d: Addr = 0x%08X  Len = 0x%X", i,
                          table.addresses[i], table.lengths[i]);
        else
            std::snprintf(text, sizeof text, "Segment - %d: Not available", i + 1);
        lines[i + 1] = text;
    }
    return lines;
}
