// ELF/AXF to BIN: one file per program header (Multiple) or one merged image (All In One).
#pragma once

#include "result.h"
#include "segment_table.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Largest merged image; an image of exactly this size is allowed.
constexpr uint64_t MAX_ELF_IMAGE_SIZE = 0x8000000;

// Appends `length` bytes of `source` ("rb"), read from file offset `offset`, to `dest` ("wb").
// Clears g_stopRequested on entry and tests it before every block it copies. A source that ends
// early gives CONV_ERR_ELF_INVALID, one that fails or can't be positioned CONV_ERR_READ_SOURCE.
ResultCode ElfCopySegment(FILE* source, FILE* dest, uint32_t length, uint32_t offset);

// Name of entry `index`'s file in Multiple mode: `destPath` itself for one entry, otherwise
// "-index" before `extension` (".bin", ".hex", matched without regard to case) or at the end.
std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension);

// A whole ELF2BIN job; allInOne is 0 for Multiple, 1 for All In One.
ResultCode Elf2Bin(const std::string& sourcePath, const std::string& destPath, int allInOne);

// Steps shared with ELF to HEX.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using SourceFile = std::unique_ptr<FILE, FileCloser>;

// Opens the ELF/AXF file and reads its program-header table.
ResultCode ElfOpenSource(const std::string& sourcePath, SourceFile& source, SegmentTable& table);
// Closes a destination file; a failed close (data that never reached the file) turns success
// into CONV_ERR_WRITE_DEST.
ResultCode CloseDestination(FILE* dest, ResultCode result);
