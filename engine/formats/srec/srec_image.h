// Motorola S-record files as memory images.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/record_style.h"
#include "formats/repeated_bytes.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Reads S0 to S9 records (S4 is reserved and refused) to the end of the stream: records after an
// S7, S8 or S9 record are read too (files joined end to end), and the first of those records
// gives the start address. Digits may be lower case, lines end in LF or CR LF, blank lines are
// passed over, comment lines (any text) may come before the first record, a final DOS
// end-of-file character ends the text, and the S5/S6 count record may be missing; where it is
// given it must match the data records since the last termination record or all data records so
// far. Odd digits, a byte count that disagrees with the line, a bad checksum, data given twice
// with different values, text after the end-of-file character and a file without any record are
// errors naming their line.
ResultCode ReadSrecImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                         ResultDetail* detail = nullptr, const RepeatedBytes& repeated = {});

// Whether `line` starts as an S-record does: 'S' (or 's') and a digit. The reader decodes every
// such line; the others before the first record are comments.
inline bool StartsSrecRecord(std::string_view line) {
    return line.size() >= 2 && (line[0] == 'S' || line[0] == 's') && line[1] >= '0' &&
           line[1] <= '9';
}

// Whether `line` is made of a record's characters: 'S' and a digit, then hexadecimal digits and
// white space after them. What tells an S-record file by its first record line (whose faults the
// reader then names), and not binary data that happens to hold "S1".
bool IsSrecRecordLine(std::string_view line);

// When the S5 (or S6) record that counts the data records is written.
enum class SrecCount {
    WhenItFits, // up to 0xFFFFFF data records
    Always,     // more data records than S6 counts are refused
    Never,
};

struct SrecImageOptions {
    unsigned addressBytes = 0;  // 2, 3 or 4 (S1, S2, S3); 0 chooses from the highest address
    unsigned recordLength = 32; // data bytes per record, 1 up to what the width allows
    std::string header;         // the text of the S0 record, up to SREC_MAX_HEADER bytes
    bool writeStart = true;     // an S7/S8/S9 record when the image has a start address
    SrecCount count = SrecCount::WhenItFits;
    LineEnding lineEnding = LineEnding::Lf;
};

// The most bytes of the S0 record's text (its 2 address bytes are 0000).
constexpr unsigned SREC_MAX_HEADER = 252;

// The most data bytes one record can hold with `addressBytes` address bytes.
constexpr unsigned SrecMaxRecordLength(unsigned addressBytes) {
    return 255 - addressBytes - 1;
}

// Writes the S0 header, the data records, the S5 count (S6 from 0x10000 data records on) and the
// start record matching the width (S9 for S1, S8 for S2, S7 for S3; start address 0 when the
// image names none and the width is fixed by data); LF line endings unless told CR LF. Data or a
// start beyond the chosen width is refused: with CONV_ERR_BAD_PARAM and the width to choose for
// S1 and S2, CONV_ERR_ADDRESS_4G for S3; so is, with CONV_ERR_BAD_PARAM, a count that S6 can't
// hold when SrecCount::Always asks for it.
ResultCode WriteSrecImage(const MemoryImage& image, FILE* dest, const SrecImageOptions& options,
                          const std::atomic<bool>& stop, ResultDetail* detail = nullptr);
