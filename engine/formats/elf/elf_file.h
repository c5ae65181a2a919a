// The facts of an ELF/AXF file: its header, every program header and, on request, every
// section header, for 32-bit and 64-bit files in either byte order.
#pragma once

#include "core/result.h"
#include "core/result_detail.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// PT_LOAD of <elf.h>, which this header leaves out so that its users keep their own names.
constexpr uint32_t ELF_PT_LOAD = 1;

// One program header, converted to host order.
struct ElfProgramHeader {
    uint32_t type = 0;
    uint64_t offset = 0, vaddr = 0, paddr = 0, filesz = 0, memsz = 0;
    uint32_t flags = 0;
};

// One section header, converted to host order.
struct ElfSectionHeader {
    uint32_t name = 0; // offset of its name in the section-name string table
    uint32_t type = 0;
    uint64_t flags = 0, addr = 0, offset = 0, size = 0;
    uint32_t link = 0;
};

struct ElfFileFacts {
    uint8_t fileClass = 0; // identification byte 4 as stored; ELFCLASS64 reads the 64-bit
                           // layout, any other value the 32-bit one
    bool bigEndian = false;
    uint16_t type = 0;
    uint16_t machine = 0;
    uint64_t entry = 0;
    std::vector<ElfProgramHeader> headers; // in file order
    uint64_t phoff = 0;                    // where the program-header table lies
    uint16_t phentsize = 0;
    // Where the section-header table lies, for ElfReadSections. With extended numbering shnum
    // is 0 and shstrndx SHN_XINDEX, the real values in section header 0.
    uint64_t shoff = 0;
    uint16_t shentsize = 0;
    uint16_t shnum = 0;
    uint16_t shstrndx = 0; // the section that holds the section names

    bool is64() const;
};

// The most program headers a file can name (e_phnum is 16 bits).
constexpr size_t ELF_MAX_PROGRAM_HEADERS = 0xFFFF;

// Checks the ELF header of `stream` ("rb") and reads it and every program header into `facts`.
// A file naming more than `maxHeaders` program headers gives CONV_ERR_TOO_MANY_SEGMENTS before
// any is read. A bad header, a wrong program-header size or a table cut short gives
// CONV_ERR_ELF_INVALID; when the table is cut short, `headers` already has e_phnum entries, the
// ones before the cut filled and the rest zero. A read error, or a stream that can't be
// positioned (a pipe), gives CONV_ERR_READ_SOURCE.
// A file without program headers (an object file) reads with none, whatever its entry size.
ResultCode ElfReadFacts(FILE* stream, ElfFileFacts& facts,
                        size_t maxHeaders = ELF_MAX_PROGRAM_HEADERS,
                        ResultDetail* detail = nullptr);

// Reads the section headers that `facts` (from ElfReadFacts on the same stream) point to; none
// when the file has no section-header table. With extended numbering (e_shnum 0) the count is
// section header 0's sh_size. A wrong entry size or a table cut short gives CONV_ERR_ELF_INVALID.
ResultCode ElfReadSections(FILE* stream, const ElfFileFacts& facts,
                           std::vector<ElfSectionHeader>& sections);

// Reads the name of every section of `sections` from the section-name string table (e_shstrndx,
// or section header 0's sh_link when that is SHN_XINDEX); a name that can't be read stays empty.
std::vector<std::string> ElfSectionNames(FILE* stream, const ElfFileFacts& facts,
                                         const std::vector<ElfSectionHeader>& sections);

// Why a file gives nothing to convert: no program headers (an object file, when its type says
// so), or none loadable with bytes.
std::string NoSegmentReason(const ElfFileFacts& facts);
