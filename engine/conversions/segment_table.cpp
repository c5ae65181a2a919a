#include "conversions/segment_table.h"

#include <algorithm>

ResultCode ElfPlaceSegments(const ElfFileFacts& facts, SegmentTable& table) {
    if (facts.headers.size() > static_cast<size_t>(std::max(table.count, 0)))
        return CONV_ERR_TOO_MANY_SEGMENTS;
    table.count = 0;
    const bool paddrUsed = ElfLoadAddressesUsed(facts);
    for (size_t h = 0; h < facts.headers.size(); ++h) {
        const ElfProgramHeader& header = facts.headers[h];
        const int i = table.count++;
        table.headers[i] = static_cast<int32_t>(h);
        table.addresses[i] = static_cast<uint32_t>(header.vaddr);
        table.places[i] = static_cast<uint32_t>(ElfLoadAddress(header, paddrUsed));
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

std::vector<ElfLoadPiece> SegmentPieces(const SegmentTable& table) {
    std::vector<ElfLoadPiece> pieces;
    for (int i = 0; i < table.count; ++i)
        pieces.push_back({table.places[i], table.offsets[i], table.lengths[i], table.headers[i], "",
                          table.addresses[i]});
    return pieces;
}

void SortSegments(SegmentTable& table) {
    const std::vector<uint64_t> addresses(table.addresses, table.addresses + table.count);
    const SegmentTable unsorted = table;
    const std::vector<size_t> order = ElfAddressOrder(addresses);
    for (size_t i = 0; i < order.size(); ++i) {
        table.addresses[i] = unsorted.addresses[order[i]];
        table.places[i] = unsorted.places[order[i]];
        table.lengths[i] = unsorted.lengths[order[i]];
        table.offsets[i] = unsorted.offsets[order[i]];
        table.headers[i] = unsorted.headers[order[i]];
    }
}
