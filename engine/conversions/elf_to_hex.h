// ELF/AXF to Intel HEX: one file per program header (Multiple) or one file for all (All In One).
#pragma once

#include "conversions/elf_source.h"
#include "conversions/segment_table.h"
#include "core/result.h"
#include "formats/elf/elf_image.h"
#include "formats/hex/hex_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes the segment at `address` (`length` bytes from file offset `offset` of `source`, "rb")
// as HEX records to `dest` ("w"), each record flushed as it is written, with the end-of-file
// record when `writeEnd` is set. Tests `stop` before every data record. A source that ends early
// gives CONV_ERR_ELF_INVALID, one that fails or can't be positioned CONV_ERR_READ_SOURCE. Only the
// tests call it, to reach one segment's records; Elf2Hex writes its files through the same steps.
ResultCode Elf2HexSegment(FILE* source, FILE* dest, uint32_t address, uint32_t length,
                          uint32_t offset, bool writeEnd, const std::atomic<bool>& stop);

// Writes each of `pieces` in turn as Elf2HexSegment writes a segment, without end-of-file
// record: the All In One records of a placement's merge order. A piece that fails names its
// program header in `header`.
ResultCode WriteElfHexPieces(FILE* source, const std::vector<ElfLoadPiece>& pieces,
                             HexWriter& writer, const std::atomic<bool>& stop, int* header);

// A whole ELF2HEX job from the source a request has read; allInOne is 0 for Multiple, 1 for All
// In One. Every program header is an entry, at its load address (ElfLoadAddress); `flush` says when
// records reach the files, which are named by OutputFileNames and opened through `open`. A file
// without an entry to convert gives CONV_ERR_NO_SEGMENT. `detail`, when given, receives the program
// header and the reason of a bad file. `stop` is tested as Elf2HexSegment tests it.
ResultCode Elf2Hex(ElfSource& source, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, HexFlush flush = HexFlush::EveryRecord,
                   const DestinationOpener& open = OpenPlainDestination,
                   ResultDetail* detail = nullptr);

// The same job, opening `sourcePath` itself.
ResultCode Elf2Hex(const std::string& sourcePath, const std::string& destPath, int allInOne,
                   const std::atomic<bool>& stop, HexFlush flush = HexFlush::EveryRecord,
                   const DestinationOpener& open = OpenPlainDestination,
                   ResultDetail* detail = nullptr);
