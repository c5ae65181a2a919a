// The names of the files a conversion writes: one rule for the windows' request checks,
// morvane-cli's plan and the ELF/AXF jobs themselves, so that what is checked is what is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Name of entry `index`'s file in Multiple mode: `destPath` itself for one entry, otherwise
// "-index" before `extension` (".bin", ".hex", matched without regard to case) or at the end.
std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension);

// Name of the file of a part that starts at `address`: "-0x" and its address in at least 8
// uppercase digits after the stem of `destPath`'s file name, before its extension
// ("fw.bin" and 0x100010C0 give "fw-0x100010C0.bin").
std::string AddressFileName(const std::string& destPath, uint64_t address);

// Every file an ELF/AXF conversion of a table of `count` entries writes, in the order written:
// in Multiple mode (allInOne 0) with two or more entries the numbered names of SegmentFileName,
// otherwise `destPath` alone. Any other conversion writes `destPath` alone.
std::vector<std::string> OutputFileNames(const std::string& destPath, int count, int allInOne,
                                         const std::string& extension);
