// Intel HEX text written record by record, for fixtures that no writer makes: bytes given twice,
// records in any order.
#pragma once

#include "test_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace hextext {

// One record of `type` (a data record by default) with `data` at the 16-bit `address`.
inline std::string Record(uint16_t address, const testfiles::Bytes& data, uint8_t type = 0) {
    testfiles::Bytes fields = {static_cast<uint8_t>(data.size()),
                               static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                               type};
    fields.insert(fields.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    char digits[3];
    for (uint8_t byte : fields) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
        sum += byte;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + digits + "\n";
}

// A type-04 record for the 64 KiB window `window`, then `bytes` at `address` in it, 16 a record.
inline std::string Records(uint16_t window, uint16_t address, const testfiles::Bytes& bytes) {
    std::string text =
        Record(0, {static_cast<uint8_t>(window >> 8), static_cast<uint8_t>(window)}, 4);
    for (size_t at = 0; at < bytes.size(); at += 16)
        text += Record(
            static_cast<uint16_t>(address + at),
            testfiles::Bytes(bytes.begin() + at, bytes.begin() + std::min(at + 16, bytes.size())));
    return text;
}

inline const std::string kEnd = ":00000001FF\n";

} // namespace hextext
