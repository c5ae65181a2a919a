// TI-TXT files, the text the MSP430 boot-strap loader takes, as memory images: "@ADDR" lines start
// a section, the lines below it hold its bytes as hexadecimal pairs, and "q" ends the file.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/record_style.h"
#include "formats/repeated_bytes.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

constexpr unsigned TITXT_DEFAULT_LINE = 16, TITXT_MAX_LINE = 255; // data bytes per line

// Whether `line` is a TI-TXT section line: '@', 1 to 8 hexadecimal digits, nothing but blanks
// after; what tells a TI-TXT file by its first record line.
bool IsTiTxtRecordLine(std::string_view line);

// Reads `source` ("r"): "@ADDR" lines (hexadecimal, up to 8 digits) start a section, data lines
// hold hexadecimal byte pairs separated by blanks, "q" (or "Q") ends the file; lower-case digits,
// CR LF and blank lines are read. Errors give CONV_ERR_TITXT_INVALID (CONV_ERR_READ_SOURCE,
// CONV_ERR_STOPPED) with detail->line (counted from 1) and detail->reason.
//
// Strict, as the boot-strap loader reads: a line holds one thing, with blanks (space, tab) before
// and after it. Refused are data before any @ADDR line, a byte of one digit or of more than two
// (srec_cat reads "1" as 01 and refuses "0102" as too large a value; both are refused here), a
// character that is no hex digit, an @ without digits or with more than 8, anything after the
// address on its line, data past 0xFFFFFFFF, data given twice with different values (the same
// bytes twice are fine), anything after the q line but blank lines, and a file with no data at
// all (named at its q line or its last line). Data lines of any length are read. A file without
// the q line is read to its end, as srec_cat reads it; a Ctrl-Z as the file's last byte (the DOS
// end-of-file mark) is passed over. TI-TXT names no start address: image.start is left alone.
ResultCode ReadTiTxtImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                          ResultDetail* detail = nullptr, const RepeatedBytes& repeated = {});

struct TiTxtImageOptions {
    unsigned lineLength = TITXT_DEFAULT_LINE; // 1 to TITXT_MAX_LINE
    LineEnding lineEnding = LineEnding::CrLf;
};

// Writes "@ADDR" where the data jumps (4 hex digits, 6 from 64 KiB on and more when the address
// needs, as srec_cat writes), upper-case byte pairs separated by a space, lineLength a line, "q"
// at the end; CR LF line ends (what the MSP430 boot-strap loader tools take, so no unix2dos
// step) unless told LF. Touching ranges make one section. A line length out of range is refused
// with CONV_ERR_BAD_PARAM, data above 0xFFFFFFFF with CONV_ERR_ADDRESS_4G; an empty image gives the
// q line alone.
ResultCode WriteTiTxtImage(const MemoryImage& image, FILE* dest, const TiTxtImageOptions& options,
                           const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The exact size WriteTiTxtImage writes for `image`; 0 when it refuses `lineLength` or the image.
uint64_t TiTxtOutputSize(const MemoryImage& image, unsigned lineLength,
                         LineEnding ending = LineEnding::CrLf);
