// The inputs the morvane-cli tests convert: small BIN images, HEX texts, the committed ELF/AXF
// firmware fixtures and an ELF file with a single program header.
#pragma once

#include "test_files.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace clitest {

using testfiles::Bytes;

// Bytes that are the same on every run and look random to the conversions.
inline Bytes PatternBytes(size_t size) {
    Bytes bytes(size);
    uint32_t state = 0x12345678;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

inline void PutLittle(Bytes& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One PT_LOAD header of an ELF file: its bytes, stored one after the other behind the header
// table, and what p_filesz claims when that is more than is stored.
struct ElfPiece {
    uint32_t address;
    Bytes data;
    uint32_t claimed = 0;
};

// A 32-bit little-endian ARM executable with one PT_LOAD header per piece.
inline Bytes ElfOf(const std::vector<ElfPiece>& pieces) {
    const uint32_t tableSize = 32 * static_cast<uint32_t>(pieces.size());
    Bytes elf(52 + tableSize);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    std::copy(std::begin(ident), std::end(ident), elf.begin());
    PutLittle(elf, 16, 2, 2);  // e_type: executable
    PutLittle(elf, 18, 40, 2); // e_machine: ARM
    PutLittle(elf, 20, 1, 4);  // e_version
    PutLittle(elf, 24, pieces.empty() ? 0 : pieces[0].address, 4);
    PutLittle(elf, 28, 52, 4); // e_phoff
    PutLittle(elf, 40, 52, 2); // e_ehsize
    PutLittle(elf, 42, 32, 2); // e_phentsize
    PutLittle(elf, 44, static_cast<uint32_t>(pieces.size()), 2);
    uint32_t offset = 52 + tableSize;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ElfPiece& piece = pieces[i];
        const uint32_t size = std::max(piece.claimed, uint32_t(piece.data.size()));
        const uint32_t header[8] = {1, offset, piece.address, piece.address, size, size, 5, 4};
        for (int j = 0; j < 8; ++j)
            PutLittle(elf, 52 + 32 * i + 4 * j, header[j], 4);
        offset += uint32_t(piece.data.size());
    }
    for (const ElfPiece& piece : pieces)
        elf.insert(elf.end(), piece.data.begin(), piece.data.end());
    return elf;
}

inline Bytes SingleHeaderElf(uint32_t address, const Bytes& data) {
    return ElfOf({{address, data}});
}

// Data at 0x00010010 through a type-02 record, then at 0x00010000 and 0x00010020 through a
// type-04 record: three ranges out of address order, with gaps. Lower-case digits, a comment line
// and LF endings, as the reader takes them.
constexpr const char* kGapsHex = "; made by hand\n"
                                 ":020000021000ec\n"
                                 ":02001000a1b29b\n"
                                 ":020000040001f9\n"
                                 ":0400000001020304f2\n"
                                 ":0400200005060708c2\n"
                                 ":00000001ff\n";

inline void WriteInputs(const testfiles::TempDir& dir) {
    testfiles::WriteFile(dir / "small.bin",
                         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    testfiles::WriteFile(dir / "one.bin", {0xAA});
    testfiles::WriteFile(dir / "two.bin", {1, 2});
    testfiles::WriteFile(dir / "odd.bin", {1, 2, 3, 4, 5, 6, 7});
    testfiles::WriteFile(dir / "empty.bin", {});
    testfiles::WriteFile(dir / "random.bin", PatternBytes(70000));
    testfiles::WriteFile(dir / "old.bin", Bytes(1000, 0x55));
    testfiles::WriteText(dir / "gaps.hex", kGapsHex);
    testfiles::WriteText(dir / "bad.hex", ":0400000001020304F3\r\n");
    testfiles::WriteText(dir / "text.elf", "\x7F"
                                           "ELF" +
                                               std::string(60, 'x'));
    testfiles::WriteFile(dir / "one-header.elf", SingleHeaderElf(0x08000000, PatternBytes(40)));
    for (const char* name : {"ram-le.elf", "ram-be.elf", "flash-le.elf", "flash-be.elf"})
        std::filesystem::copy_file(std::string(ELF_TEST_DATA) + "/" + name, dir / name);
}

} // namespace clitest
