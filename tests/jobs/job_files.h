// Sources for the job tests: Intel HEX records and files, ELF/AXF files, a look at the files this
// process holds open, and the status line every job window shows when stopped.
#pragma once

#include "elf_builder.h"
#include "test_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace jobfiles {

using testfiles::Bytes;

// One record line, CR LF ended, with its checksum.
inline std::string HexRecord(uint8_t type, uint16_t offset, const Bytes& data) {
    char text[8];
    std::string line = ":";
    uint8_t sum = 0;
    auto put = [&](uint8_t byte) {
        std::snprintf(text, sizeof text, "%02X", byte);
        line += text;
        sum = static_cast<uint8_t>(sum + byte);
    };
    put(static_cast<uint8_t>(data.size()));
    put(static_cast<uint8_t>(offset >> 8));
    put(static_cast<uint8_t>(offset));
    put(type);
    for (uint8_t byte : data)
        put(byte);
    put(static_cast<uint8_t>(0x100 - sum));
    return line + "\r\n";
}

inline const std::string kEndRecord = ":00000001FF\r\n";

// Data records of `count` bytes at offset 0, endlessly repeatable: a reader scanning them never
// reaches an end record.
inline Bytes HexLines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += HexRecord(0, static_cast<uint16_t>(i * 16 % 0x10000), elftest::Pattern(16, 7));
    return Bytes(text.begin(), text.end());
}

// An ELF/AXF file with one program header per address, each holding `length` bytes.
inline Bytes ElfWithSegments(int count, uint32_t length = 4) {
    elftest::ElfSpec spec;
    for (int i = 0; i < count; ++i)
        spec.segments.emplace_back(0x08000000u + 0x1000u * static_cast<uint32_t>(i),
                                   elftest::Pattern(length, static_cast<uint8_t>(i + 1)));
    return elftest::BuildElf(spec);
}

// The ELF header and the one program header of a file whose only segment, `length` bytes at
// 0x08000000, follows them directly: the rest of the file is the segment's bytes.
inline Bytes ElfHeadOfOneSegment(uint32_t length) {
    elftest::ElfSpec spec{{0x08000000, {}, elftest::PT_LOAD, length}};
    return elftest::BuildElf(spec);
}

// How many descriptors of this process refer to the file.
inline int OpenDescriptorsTo(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path wanted = fs::canonical(path);
    int count = 0;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", ignored)) {
        const fs::path target = fs::read_symlink(entry.path(), ignored);
        if (!ignored && target == wanted)
            ++count;
    }
    return count;
}

} // namespace jobfiles

inline const std::string kStoppedText = "Operation has beeb canceled.";
