// ElfReadSegments on arbitrary bytes: never crashes, and gives the result and the entries that
// the ELF header and program headers, decoded here straight from the bytes, call for. SortSegments
// then orders the entries by address without losing or changing any.
#include "elf_model.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

using fuzzinput::Check;

namespace {

struct Expected {
    ResultCode code;
    int32_t count;
    int filled; // entries the reader got to before it stopped
    SegmentTable segments;
};

// Reads the ELF header and program headers by their documented offsets.
Expected Decode(const uint8_t* data, size_t size) {
    Expected e{CONV_ERR_ELF_INVALID, MAX_SEGMENTS, 0, {}};
    if (size < 52 || data[0] != 0x7F || data[1] != 'E' || data[2] != 'L' || data[3] != 'F')
        return e;
    // The table is the window's, which takes 32-bit files only: ELFCLASS64 is refused.
    if (data[4] == 2)
        return e;
    const bool big = data[5] != 1;
    auto half = [&](uint64_t at) -> uint32_t {
        return big ? data[at] << 8 | data[at + 1] : data[at + 1] << 8 | data[at];
    };
    auto word = [&](uint64_t at) -> uint32_t {
        return big ? half(at) << 16 | half(at + 2) : half(at + 2) << 16 | half(at);
    };
    const uint64_t phoff = word(28);
    const uint32_t phnum = half(44);
    // No program-header table (an object file): an empty table, whatever the entry size says.
    if (phnum == 0) {
        e.count = 0;
        e.code = CONV_OK;
        return e;
    }
    if (half(42) != 32)
        return e;
    if (phnum > MAX_SEGMENTS) {
        e.code = CONV_ERR_TOO_MANY_SEGMENTS;
        return e;
    }
    e.count = static_cast<int32_t>(phnum);
    for (uint32_t i = 0; i < phnum; ++i, ++e.filled) {
        const uint64_t at = phoff + 32 * i;
        if (at + 32 > size)
            return e;
        e.segments.offsets[i] = word(at + 4);
        e.segments.addresses[i] = word(at + 8);
        e.segments.lengths[i] = word(at + 16);
    }
    e.code = CONV_OK;
    return e;
}

std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> Entries(const SegmentTable& table, int n) {
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> entries;
    for (int i = 0; i < n; ++i)
        entries.emplace_back(table.addresses[i], table.lengths[i], table.offsets[i]);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const elfmodel::Table read = elfmodel::ReadTable(data, size);
    const Expected expected = Decode(data, size);
    Check(read.code == expected.code, "unexpected result");
    Check(read.segments.count == expected.count, "unexpected count");
    Check(Entries(read.segments, expected.filled) == Entries(expected.segments, expected.filled),
          "entries differ from the program headers");
    if (read.code != CONV_OK)
        return 0;

    SegmentTable sorted = read.segments;
    SortSegments(sorted);
    auto before = Entries(read.segments, read.segments.count);
    auto after = Entries(sorted, sorted.count);
    Check(std::is_sorted(
              after.begin(), after.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); }),
          "not in address order after sorting");
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    Check(before == after, "sorting lost or changed an entry");
    return 0;
}
