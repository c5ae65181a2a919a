#include "conversions/segment_table.h"

#include <algorithm>
#include <utility>

ResultCode ElfPlaceSegments(const ElfFileFacts& facts, SegmentTable& table) {
    if (facts.headers.size() > static_cast<size_t>(std::max(table.count, 0)))
        return CONV_ERR_TOO_MANY_SEGMENTS;
    table.count = 0;
    for (size_t h = 0; h < facts.headers.size(); ++h) {
        const ElfProgramHeader& header = facts.headers[h];
        const int i = table.count++;
        table.headers[i] = static_cast<int32_t>(h);
        table.addresses[i] = static_cast<uint32_t>(header.vaddr);
        table.lengths[i] = static_cast<uint32_t>(header.filesz);
        table.offsets[i] = static_cast<uint32_t>(header.offset);
    }
    return CONV_OK;
}

ResultCode ElfReadSegments(FILE* stream, SegmentTable& table, ResultDetail* detail,
                           ElfFileFacts* readFacts) {
    // Every header is an entry, so a file with too many is refused unread.
    ElfFileFacts own;
    ElfFileFacts& facts = readFacts ? *readFacts : own;
    const ResultCode read =
        ElfReadFacts(stream, facts, static_cast<size_t>(std::max(table.count, 0)), detail);
    // The window and its table take 32-bit files only.
    if (facts.is64()) {
        if (detail != nullptr)
            *detail = {.reason = "64-bit class not supported"};
        return CONV_ERR_ELF_INVALID;
    }
    // A table cut short still gives its count and the entries before the cut.
    if (read != CONV_OK && facts.headers.empty())
        return read;
    const ResultCode placed = ElfPlaceSegments(facts, table);
    return read != CONV_OK ? read : placed;
}

void SortSegments(SegmentTable& table) {
    for (int p = 0; p + 1 < table.count; ++p) {
        for (int j = p + 1; j < table.count; ++j) {
            if (table.addresses[p] > table.addresses[j]) {
                std::swap(table.addresses[p], table.addresses[j]);
                std::swap(table.lengths[p], table.lengths[j]);
                std::swap(table.offsets[p], table.offsets[j]);
                std::swap(table.headers[p], table.headers[j]);
            }
        }
    }
}
