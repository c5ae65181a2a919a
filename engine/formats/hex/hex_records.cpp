/*
 * Supplies the record loop with the checks that go beyond decoding one record, and with the texts
 * of its refusals. The functions share no state and work on their arguments alone. The rule and
 * trailing-text checks return an empty string for a pass, which the loop tests before it hands the
 * record on.
 */
#include "formats/hex/hex_records.h"

#include <cctype>
#include <cstdio>

namespace {

std::string Format(const char* format, auto... values) {
    char text[100];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

// A colon that fails does not end the search: "at 12:30 :00000001FF" gives column 10.
size_t HexRecordColumn(const char* line, size_t length) {
    for (size_t colon = 0; colon < length; ++colon) {
        if (line[colon] != ':')
            continue;
        size_t end = colon + 1;
        while (end < length && std::isxdigit(static_cast<unsigned char>(line[end])))
            ++end;
        const size_t digits = end - colon - 1;
        size_t rest = end;
        while (rest < length && std::isspace(static_cast<unsigned char>(line[rest])))
            ++rest;
        // Ten digits make the shortest record: count, address, type and checksum without data.
        if (digits >= 10 && digits % 2 == 0 && rest == length)
            return colon + 1;
    }
    return 0;
}

std::string HexRecordRuleFault(const HexRecord& record, HexPolicy policy, HexAddressUnit unit) {
    const bool strict = policy == HexPolicy::Strict;
    const unsigned unitBytes = static_cast<unsigned>(unit);
    // Starting from the record's own count lets the lenient policy pass a start record of any
    // length.
    unsigned needed = record.count;
    switch (record.type) {
    case HEX_END_OF_FILE:
        if (strict && record.count != 0)
            return Format("end record with count %02X: it needs 00", record.count);
        return {};
    case HEX_SEGMENT_ADDRESS:
    case HEX_LINEAR_ADDRESS:
        // Fewer than 2 bytes under either policy: the value would be read from the checksum.
        if (record.size < 2 || strict)
            needed = 2 / unitBytes;
        break;
    case HEX_START_SEGMENT:
    case HEX_START_LINEAR:
        // With word addresses this is 4 / 2 = 2, so a type-05 record must have count 02.
        if (strict)
            needed = 4 / unitBytes;
        break;
    default:
        return {};
    }
    if (record.count != needed)
        return Format("type %02X record with count %02X: it needs %02X", record.type, record.count,
                      needed);
    if (strict && record.address != 0)
        return Format("type %02X record with address field %04X: it needs 0000", record.type,
                      record.address);
    return {};
}

std::string HexTrailingFault(const char* text, size_t length, uint64_t column) {
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c))
            continue;
        // With `column` 12 and the text " x", `i` is 1 and the column named is 13.
        const unsigned long long at = column + i;
        return std::isprint(c) ? Format("'%c' after the checksum in column %llu", c, at)
                               : Format("0x%02X after the checksum in column %llu", c, at);
    }
    return {};
}

std::string HexPast4GReason(uint64_t start, unsigned count) {
    // Eight digits are only the minimum width: 0x100000000 prints all nine.
    return Format("address past 4 GiB: %u bytes at 0x%08llX", count,
                  static_cast<unsigned long long>(start));
}
