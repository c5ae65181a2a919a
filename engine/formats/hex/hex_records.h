// The one record loop of the Intel HEX readers: the window's HEX info and HEX to BIN, and the
// memory-image reader of every morvane-cli command. Lines are numbered as the file's lines,
// however long a line is; lines that do not start with ':' are skipped under both policies, but
// the strict one refuses a line that holds a record after other text.
#pragma once

#include "core/limits.h"
#include "core/result_detail.h"
#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_record_decoder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

enum class HexPolicy {
    // The window's reading: each piece of a line longer than the line buffer is a line of its
    // own, characters after the checksum are ignored, and the count and address field of the
    // records of types 01 to 05 are not checked, except that a type-02 or type-04 record needs
    // its 2 data bytes (its value would otherwise come from the checksum digits).
    Lenient,
    // The command line's reading, as the field's peers read: a record line holds nothing after
    // the checksum but white space, a line that holds a record after blanks or other text is
    // refused rather than passed over as a comment, a type-02 or type-04 record holds exactly 2
    // data bytes and
    // a type-03 or type-05 record 4, types 02 to 05 have the address field 0000, and an end
    // record holds no data.
    Strict,
};

// The reason a source without a single record line is refused with.
constexpr const char* HEX_NO_RECORD = "no record at all";

// Where a record begins in the `length` characters of `line`: the column (from 1) of a ':'
// followed by at least 10 hexadecimal digits, an even number of them, and nothing but white space
// after; 0 when the line holds no record (a comment such as "# built 12:30", or binary data).
size_t HexRecordColumn(const char* line, size_t length);

// Why the decoded `record` breaks a rule of `policy`; "" when it keeps them. With word addresses
// the counts the rules name are words.
std::string HexRecordRuleFault(const HexRecord& record, HexPolicy policy,
                               HexAddressUnit unit = HexAddressUnit::Byte);

// Why the strict policy refuses the `length` characters at `text`, which follow a record's
// checksum and begin in column `column` of the line; "" when they are white space.
std::string HexTrailingFault(const char* text, size_t length, uint64_t column);

// The reason data past 0xFFFFFFFF is refused with: `count` bytes at `start`.
std::string HexPast4GReason(uint64_t start, unsigned count);

// Reads the records of `reader` up to the end record or the end of the stream under `policy`,
// polling `stop` before each line (CONV_ERR_STOPPED once it is raised). Each valid record goes to
// `onRecord(record, address, reason)`, where `address` is the current base plus the record's
// address field; a result other than CONV_OK ends the reading with that code, the line and the
// `reason` it gave. Data past 0xFFFFFFFF is refused with CONV_ERR_ADDRESS_4G before `onRecord`
// sees it, a source without any record line with CONV_ERR_HEX_INVALID and HEX_NO_RECORD (line 0).
// `detail` receives the line and the reason of a refusal. With `unit` Word the file's addresses
// count words and `address` is twice the file's.
template <class OnRecord>
ResultCode ReadHexRecords(HexLineReader& reader, HexPolicy policy, const std::atomic<bool>& stop,
                          ResultDetail* detail, OnRecord&& onRecord,
                          HexAddressUnit unit = HexAddressUnit::Byte) {
    const bool strict = policy == HexPolicy::Strict;
    uint32_t base = 0;
    bool recordSeen = false;
    // Strict: whether the line being read is a record line, and the column its next piece
    // starts at.
    bool recordLine = false;
    uint64_t column = 1;
    HexRecord record;
    std::string reason;
    const char* line;
    size_t length;
    const auto refuse = [&](ResultCode code) {
        return Refused(code, detail, {.line = reader.line(), .reason = std::move(reason)});
    };
    while (reader.Next(&line, &length)) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        if (strict && !reader.startsLine()) {
            // The rest of a long line: white space after a record, anything after other text.
            if (recordLine && !(reason = HexTrailingFault(line, length, column)).empty())
                return refuse(CONV_ERR_HEX_INVALID);
            column += length;
            continue;
        }
        recordLine = line[0] == ':';
        if (!recordLine) {
            // A record that does not start its line would be lost without a word.
            if (const size_t at = strict ? HexRecordColumn(line, length) : 0) {
                reason = "a record in column " + std::to_string(at) +
                         ", after other text: a record line starts with ':'";
                return refuse(CONV_ERR_HEX_INVALID);
            }
            continue;
        }
        if (!DecodeHexRecord(line, length, &record, unit)) {
            reason = DescribeHexRecordFault(line, length, unit);
            return refuse(CONV_ERR_HEX_INVALID);
        }
        recordSeen = true;
        if (strict) {
            const size_t end = 1 + 2 * (record.size + 5u);
            reason = HexTrailingFault(line + end, length - end, end + 1);
            column = length + 1;
        }
        if (record.type != HEX_DATA && reason.empty())
            reason = HexRecordRuleFault(record, policy, unit);
        if (!reason.empty())
            return refuse(CONV_ERR_HEX_INVALID);
        const uint64_t address = (uint64_t{base} + record.address) * static_cast<unsigned>(unit);
        if (record.type == HEX_DATA && address + record.size > ADDRESS_SPACE) {
            reason = HexPast4GReason(address, record.size);
            return refuse(CONV_ERR_ADDRESS_4G);
        }
        if (ResultCode code = onRecord(record, static_cast<uint32_t>(address), reason);
            code != CONV_OK)
            return refuse(code);
        if (record.type == HEX_END_OF_FILE)
            return CONV_OK;
        base = NextAddressBase(record, base);
    }
    if (reader.failed())
        return CONV_ERR_READ_SOURCE;
    if (!recordSeen)
        return Refused(CONV_ERR_HEX_INVALID, detail, {.reason = HEX_NO_RECORD});
    return CONV_OK;
}
