// The info report of an ELF/AXF file: its header facts, every program header, and what All In
// One makes of them at run and at load addresses.
#pragma once

#include "core/limits.h"
#include "core/result.h"
#include "formats/elf/elf_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The size of the All In One image of one placement; none when the file has more program
// headers than the conversions take.
struct MergedImage {
    std::optional<uint64_t> size;
    uint64_t end = 0; // 64-bit files: one past the highest address that holds a byte
    bool overLimit() const;
    bool past4G() const { return end > ADDRESS_SPACE; }
};

// One run of bytes of the image at load addresses, with the sections whose bytes it holds.
struct LoadRange {
    uint64_t address = 0;
    uint64_t size = 0;
    std::vector<std::string> sections; // "program header N" where the file has no sections
};

struct ElfInfo {
    ElfFileFacts facts;
    MergedImage atRunAddresses;
    MergedImage atLoadAddresses; // what elf2bin --all-in-one --load-address writes
    std::vector<LoadRange> loadRanges;
    bool addressesDiffer = false; // a loaded section runs elsewhere than it is loaded
};

// Reads the ELF/AXF file at `path` ("rb") through the reader and the load-address rule the
// conversions use, so it refuses what they refuse; `detail`, when given, says where and why it
// is bad.
ResultCode ReadElfInfo(const std::string& path, ElfInfo& info, ResultDetail* detail = nullptr);

// What to do when All In One is too big at run addresses but `loadSize` bytes at load addresses:
// "at load addresses it is 0x... bytes: add --load-address".
std::string LoadAddressRemedy(uint64_t loadSize);

// The remedy for the ELF/AXF file at `path` when All In One at load addresses is within the limit
// (a Cortex-M image with its data in RAM, a RISC-V file with its attributes at address 0); ""
// otherwise.
std::string LoadAddressHint(const std::string& path);

std::string ElfInfoText(const std::string& path, const ElfInfo& info);
std::string ElfInfoJson(const std::string& path, const ElfInfo& info);
