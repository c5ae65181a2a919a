// The facts of a 32-bit ELF/AXF file: its header and every program header, in either byte order.
#pragma once

#include "result.h"
#include "result_detail.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr uint32_t ELF_PT_LOAD = 1;
constexpr uint16_t ELF_ET_REL = 1;  // an object file, not linked yet
constexpr uint8_t ELF_CLASS_64 = 2; // identification byte 4 of a 64-bit file

// One program header, converted to host order.
struct ElfProgramHeader {
    uint32_t type, offset, vaddr, paddr, filesz, memsz, flags;
};

struct ElfFileFacts {
    uint8_t fileClass = 0; // identification byte 4 as stored; the 32-bit layout is always read
    bool bigEndian = false;
    uint16_t type = 0;
    uint16_t machine = 0;
    uint32_t entry = 0;
    std::vector<ElfProgramHeader> headers; // in file order
};

// The most program headers a file can name (e_phnum is 16 bits).
constexpr size_t ELF_MAX_PROGRAM_HEADERS = 0xFFFF;

// Checks the ELF header of `stream` ("rb") and reads it and every program header into `facts`.
// A file naming more than `maxHeaders` program headers gives CONV_ERR_TOO_MANY_SEGMENTS before
// any is read. A bad header, a 64-bit class, a wrong program-header size or a table cut short
// gives CONV_ERR_ELF_INVALID, with the reason (and for a cut table the first header cut) in
// `detail` when given; when the table is cut short, `headers` already has e_phnum entries, the
// ones before the cut filled and the rest zero. A read error, or a stream that can't be
// positioned (a pipe), gives CONV_ERR_READ_SOURCE.
ResultCode ElfReadFacts(FILE* stream, ElfFileFacts& facts,
                        size_t maxHeaders = ELF_MAX_PROGRAM_HEADERS,
                        ResultDetail* detail = nullptr);
