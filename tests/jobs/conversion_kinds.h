// The five conversion job windows as the tests see them: how to make each, its texts (the success
// text from the conversion table), and a small source with what its destination must hold
// afterwards.
#pragma once

#include "bin2hex_dlg.h"
#include "core/conversion_table.h"
#include "elf2bin_dlg.h"
#include "elf2hex_dlg.h"
#include "hex2bin_dlg.h"
#include "job_files.h"
#include "swap_dlg.h"

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// A table drives the conversion tests: ConversionKinds builds one entry per window on its first
// call, and KindNamed picks a single entry out of that same table. Each entry pairs a factory for
// a fresh dialog with source bytes and the exact output they must give, so one test body can run
// for every kind. Text turns bytes into a string that can be compared with the expected output.
struct ConversionKind {
    std::string name;
    std::string caption;
    std::string runningText;
    std::string successText;
    std::function<std::unique_ptr<CConversionDlg>()> make;
    jobfiles::Bytes source;
    std::string expected;
    bool engineOpensFiles; // ELF kinds: the worker's engine opens source and destination
};

// GoogleTest finds this overload by argument type and prints the name instead of dumping the
// struct's raw bytes.
inline void PrintTo(const ConversionKind& kind, std::ostream* os) {
    *os << kind.name;
}

// BIN2HEX places its output at this base address.
constexpr uint32_t kBase = 0x08000000;

// Copies by range, not up to a terminator, so zero bytes survive.
inline std::string Text(const jobfiles::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline const std::vector<ConversionKind>& ConversionKinds() {
    // The first record sets the upper address half to 0x0800, matching kBase. Its checksum:
    // 02+04+08 = 0x0E, and 0x100-0x0E = F2.
    static const std::string hex = ":020000040800F2\r\n:0400000001020304F2\r\n:00000001FF\r\n";
    static const std::string bin = "\x01\x02\x03\x04";
    // Initialised after hex and bin because its entries copy them.
    static const std::vector<ConversionKind> kinds = {
        {"Bin2Hex",
         "BIN2HEX",
         "Converting BIN to HEX  .....",
         RowOf(Conversion::Bin2Hex).successText,
         [] {
             auto dlg = std::make_unique<CBin2HexDlg>();
             dlg->m_baseAddress = kBase;
             return dlg;
         },
         {1, 2, 3, 4},
         hex,
         false},
        {"Hex2Bin", "HEX2BIN", "Converting HEX to BIN  .....",
         RowOf(Conversion::Hex2Bin).successText, [] { return std::make_unique<CHex2BinDlg>(); },
         jobfiles::Bytes(hex.begin(), hex.end()), bin, false},
        {"Elf2Bin", "ELF2BIN", "Converting ELF/AXF to BIN  .....",
         RowOf(Conversion::Elf2Bin).successText, [] { return std::make_unique<CElf2BinDlg>(); },
         jobfiles::ElfWithSegments(1), bin, true},
        {"Elf2Hex", "ELF2HEX", "Converting ELF/AXF to HEX  .....",
         RowOf(Conversion::Elf2Hex).successText, [] { return std::make_unique<CElf2HexDlg>(); },
         jobfiles::ElfWithSegments(1), hex, true},
        {"Swap",
         "Swap Endiness",
         "Swapping endiness ...",
         RowOf(Conversion::Swap).successText,
         [] { return std::make_unique<CSwapDlg>(); },
         {1, 2, 3, 4, 5, 6},
         "\x04\x03\x02\x01\x06\x05",
         false},
    };
    return kinds;
}

// The match is exact and case-sensitive: "Bin2Hex" is found, the caption "BIN2HEX" is not. The
// reference stays valid because the table is static.
inline const ConversionKind& KindNamed(const std::string& name) {
    for (const ConversionKind& kind : ConversionKinds()) {
        if (kind.name == name)
            return kind;
    }
    throw std::invalid_argument(name);
}
