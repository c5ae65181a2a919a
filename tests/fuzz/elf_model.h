// What the ELF/AXF operations should make of a file, worked out straight from its bytes, for the
// fuzz targets to compare against what the engine did.
#pragma once

#include "conversions/elf_source.h"
#include "conversions/elf_to_bin.h"
#include "conversions/hex_reader.h"
#include "conversions/segment_table.h"
#include "fuzz_input.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace elfmodel {

using Bytes = std::vector<uint8_t>;

// Largest output the fuzz targets build in memory or let the engine write per input. Larger
// merged images differ only in the number of fill bytes and would slow the fuzzer down.
constexpr uint64_t kMaxModelImage = 1 << 20;

// The program-header table of the bytes, as ElfReadSegments gives it for a regular file.
struct Table {
    ResultCode code;
    SegmentTable segments;
};

inline Table ReadTable(const uint8_t* data, size_t size) {
    fuzzinput::MemoryFile file(data, size);
    Table table;
    table.segments.count = MAX_SEGMENTS;
    table.code = ElfReadSegments(file.get(), table.segments);
    return table;
}

// `table` with every entry at the address the window places it: a loadable header (PT_LOAD) at
// its load address p_paddr where some loadable header has a p_paddr other than 0, every other
// entry at its run address. Read from the file's program headers here, not from the engine's.
inline SegmentTable AtTheirPlaces(const uint8_t* data, size_t size, SegmentTable table) {
    const bool big = size > 5 && data[5] != 1;
    const auto word = [&](uint64_t at) -> uint32_t {
        if (at + 4 > size)
            return 0;
        const uint8_t* b = data + at;
        return big ? uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]
                   : uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
    };
    const uint32_t phoff = word(28);
    constexpr uint32_t kLoad = 1;
    bool loadAddresses = false;
    for (int i = 0; i < table.count; ++i) {
        const uint64_t header = uint64_t{phoff} + 32u * static_cast<uint64_t>(i);
        loadAddresses = loadAddresses || (word(header) == kLoad && word(header + 12) != 0);
    }
    for (int i = 0; i < table.count && loadAddresses; ++i) {
        const uint64_t header = uint64_t{phoff} + 32u * static_cast<uint64_t>(i);
        if (word(header) == kLoad)
            table.addresses[i] = word(header + 12);
    }
    return table;
}

// The bytes of a segment that the file holds: all of them, or those up to the end of the file.
struct Slice {
    const uint8_t* bytes;
    uint64_t size;
    bool complete;
};

inline Slice SegmentBytes(const uint8_t* data, size_t size, uint32_t offset, uint32_t length) {
    const uint64_t available = offset < size ? size - offset : 0;
    if (available >= length)
        return {data + offset, length, true};
    return {available > 0 ? data + offset : nullptr, available, false};
}

// Writes `slice` into `image` at `at`, filling any gap before it with 0xFF.
inline void Place(Bytes& image, uint64_t at, const Slice& slice) {
    if (image.size() < at + slice.size)
        image.resize(at + slice.size, 0xFF);
    std::copy(slice.bytes, slice.bytes + slice.size, image.begin() + static_cast<ptrdiff_t>(at));
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A HEX file read back by the HEX reader: its range, and its image when that is small enough to
// hold.
struct HexContents {
    ResultCode code;
    uint32_t lowest = 0;
    uint32_t length = 0;
    Bytes image;
};

inline HexContents ReadHex(const std::string& path) {
    HexContents hex;
    FILE* in = std::fopen(path.c_str(), "r");
    fuzzinput::Check(in != nullptr, "a HEX output can't be opened");
    hex.code = HexScan(in, &hex.length, &hex.lowest, fuzzinput::kNoStop);
    if (hex.code == CONV_OK && hex.length <= kMaxModelImage) {
        std::rewind(in);
        char* buffer = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&buffer, &size);
        hex.code = Hex2Bin(in, out, fuzzinput::kNoStop);
        std::fclose(out);
        hex.image.assign(buffer, buffer + size);
        std::free(buffer);
    }
    std::fclose(in);
    return hex;
}

// Every line of a HEX output is a record in upper-case digits ending in CR LF.
inline bool WellFormedHex(const Bytes& text) {
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = text[i];
        if (lineStart && c != ':')
            return false;
        lineStart = c == '\n';
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
        if (c != ':' && c != '\r' && c != '\n' && !(c >= '0' && c <= '9') &&
            !(c >= 'A' && c <= 'F'))
            return false;
    }
    return lineStart;
}

inline bool EndsWithEndRecord(const Bytes& text) {
    static const std::string kEnd = ":00000001FF\r\n";
    return text.size() >= kEnd.size() &&
           std::equal(kEnd.begin(), kEnd.end(), text.end() - static_cast<ptrdiff_t>(kEnd.size()));
}

} // namespace elfmodel
