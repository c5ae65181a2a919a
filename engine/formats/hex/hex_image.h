// Intel HEX files as memory images, over the record decoder and the HEX writer.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/hex/hex_layout.h"
#include "formats/hex/hex_writer.h"
#include "formats/repeated_bytes.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <cstdio>

// Reads every record of `source` ("r") up to the end record with the strict policy of the record
// loop (hex_records.h): lines that do not start with ':' are skipped; a record the policy
// refuses, data past 0xFFFFFFFF, data given twice with different values (unless `repeated` decides
// them), and a source without any record are errors naming their line and why. The first type-03
// or type-05 record sets the image's start address; later ones are kept out. `layout`, when given,
// receives the record counts, the start records and the ranges of data. With `unit` Word the
// file's addresses count 16-bit words (record_style.h): its count fields count words, and types 02
// and 04 hold one word, types 03 and 05 two.
ResultCode ReadHexImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                        ResultDetail* detail = nullptr, HexLayout* layout = nullptr,
                        HexAddressUnit unit = HexAddressUnit::Byte,
                        const RepeatedBytes& repeated = {});

struct HexImageOptions {
    unsigned recordLength = 16; // 1 to 255 data bytes per record; even with word addresses
    bool writeStart = true;     // a type-05 record when the image has a start address
    HexRecordStyle style = {};
};

// Writes type-04 records where the window of 64 Ki addresses changes, data records that never
// cross a window boundary, the type-05 record and the end record; CR LF line endings unless the
// style says LF. Data above 0xFFFFFFFF is refused; with segment addressing (type-02 records, and
// a type-03 start) data or a start at or above 1 Mi addresses, and with word addresses data
// that does not fill whole words, an odd start address or an odd record length, each with
// CONV_ERR_BAD_PARAM and the address.
ResultCode WriteHexImage(const MemoryImage& image, FILE* dest, const HexImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail = nullptr);
