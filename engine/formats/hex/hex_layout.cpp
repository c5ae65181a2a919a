#include "formats/hex/hex_layout.h"

#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_record_decoder.h"

#include <algorithm>

namespace {

constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

uint32_t BigEndianWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Records mostly come in address order: a record that continues the last range extends it, any
// other starts a range; sorting and merging at the end handles the rest.
void AddRange(std::vector<HexRange>& ranges, uint32_t start, uint64_t end) {
    if (!ranges.empty() && ranges.back().end == start)
        ranges.back().end = end;
    else
        ranges.push_back({start, end});
}

void MergeRanges(std::vector<HexRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const HexRange& a, const HexRange& b) { return a.start < b.start; });
    std::vector<HexRange> merged;
    for (const HexRange& range : ranges) {
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    ranges = std::move(merged);
}

} // namespace

ResultCode HexReadLayout(FILE* stream, HexLayout& layout) {
    HexLineReader reader(stream);
    if (!reader.ready())
        return CONV_ERR_INTERNAL;
    layout = HexLayout{};
    uint32_t base = 0;
    HexRecord record;
    const char* line;
    size_t length;
    bool ended = false;
    while (!ended && reader.Next(&line, &length)) {
        if (line[0] != ':')
            continue;
        layout.hasRecords = true;
        if (!DecodeHexRecord(line, length, &record))
            return CONV_ERR_HEX_INVALID;
        ++layout.recordCounts[record.type];
        base = NextAddressBase(record, line, length, base);
        switch (record.type) {
        case HEX_DATA: {
            const uint32_t start = base + record.address;
            const uint64_t end = uint64_t{start} + record.count;
            if (end > kAddressSpace)
                return CONV_ERR_ADDRESS_4G;
            if (record.count != 0)
                AddRange(layout.ranges, start, end);
            break;
        }
        case HEX_END_OF_FILE:
            ended = true;
            break;
        case HEX_START_SEGMENT:
            if (record.count == 4)
                layout.startSegment = BigEndianWord(record.data);
            break;
        case HEX_START_LINEAR:
            if (record.count == 4)
                layout.startLinear = BigEndianWord(record.data);
            break;
        }
    }
    if (!ended && reader.failed())
        return CONV_ERR_READ_SOURCE;
    MergeRanges(layout.ranges);
    return CONV_OK;
}
