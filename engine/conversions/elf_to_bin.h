// ELF/AXF to BIN: one file per program header (Multiple) or one merged image (All In One).
#pragma once

#include "conversions/elf_source.h"
#include "conversions/segment_table.h"
#include "core/limits.h"
#include "core/result.h"
#include "formats/elf/elf_image.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Largest merged image, the one image-size limit; an image of exactly this size is allowed.
constexpr uint64_t MAX_ELF_IMAGE_SIZE = MAX_IMAGE_SIZE;

// Length of the All In One image of `table`, sorted or not (ElfMergeOrder::Address): from its
// lowest address (also that of an empty entry) to the end of the highest-reaching entry with
// bytes, without 32-bit wrap-around; 0 when no entry has bytes. Elf2Bin refuses an image above
// MAX_ELF_IMAGE_SIZE.
uint64_t MergedImageSize(const SegmentTable& table);

// Writes the merged image of `placement` from its start: its pieces' bytes from `source`
// ("rb"), 0xFF in the gaps, through the BIN gap writer. A piece whose bytes can't be read all
// names its program header in `header`; results as ElfCopySegment's.
ResultCode WriteElfBinImage(FILE* source, const ElfPlacement& placement, FILE* dest,
                            const std::atomic<bool>& stop, int* header);

// Appends `length` bytes of `source` ("rb"), read from file offset `offset`, to `dest` ("wb").
// Tests `stop` before every block it copies. A source that ends early gives CONV_ERR_ELF_INVALID,
// one that fails or can't be positioned CONV_ERR_READ_SOURCE.
ResultCode ElfCopySegment(FILE* source, FILE* dest, uint32_t length, uint32_t offset,
                          const std::atomic<bool>& stop);

// A whole ELF2BIN job from the source a request has read; allInOne is 0 for Multiple, 1 for All
// In One. Every program header is an entry, at its load address (ElfLoadAddress); the files, named
// by OutputFileNames, are opened through `open`. A file without an entry to convert gives
// CONV_ERR_NO_SEGMENT. `detail`, when given, receives the program header and the reason of a bad
// file. `stop` is tested as ElfCopySegment tests it.
ResultCode Elf2Bin(ElfSource& source, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop,
                   const DestinationOpener& open = OpenPlainDestination,
                   ResultDetail* detail = nullptr);

// The same job, opening `sourcePath` itself.
ResultCode Elf2Bin(const std::string& sourcePath, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop,
                   const DestinationOpener& open = OpenPlainDestination,
                   ResultDetail* detail = nullptr);
