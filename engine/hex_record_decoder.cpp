/*
 * Decodes and verifies one Intel HEX line, and works out the address base for the records after
 * it. NextAddressBase takes the address digits from the line's text, so it needs the same line
 * that DecodeHexRecord has just accepted.
 */
#include "hex_record_decoder.h"

#include "hex_digits.h"

namespace {

constexpr uint8_t kNotHex = HEX_NOT_DIGIT;
constexpr const auto& kHexValue = HEX_DIGIT_VALUE;

// The byte written as two hex digits at `digits`; false when either is not a hex digit.
inline bool PairAt(const char* digits, uint8_t* value) {
    const uint8_t high = kHexValue[static_cast<unsigned char>(digits[0])];
    const uint8_t low = kHexValue[static_cast<unsigned char>(digits[1])];
    *value = static_cast<uint8_t>(high << 4 | low);
    // A digit's value fits in the low four bits, so one test covers both digits; it relies on
    // kNotHex having a higher bit set.
    return ((high | low) & 0xF0) == 0;
}

// The value of a type-02 or type-04 record.
uint32_t HexAddressValue(const char* line, size_t length) {
    uint32_t value = 0;
    for (size_t i = 9; i < length && i < 13; ++i) {
        const uint8_t digit = kHexValue[static_cast<unsigned char>(line[i])];
        if (digit == kNotHex)
            break;
        value = value << 4 | digit;
    }
    return value;
}

} // namespace

bool DecodeHexRecord(const char* line, size_t length, HexRecord* record) {
    uint8_t header[4];
    if (length < 1 + 2 * 5)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!PairAt(line + 1 + 2 * i, &header[i]))
            return false;
    }
    const unsigned count = header[0];
    // The count adds to four header bytes and a checksum: 16 data bytes need at least 43
    // characters.
    if (length < 1 + 2 * (count + 5u))
        return false;
    uint8_t sum = static_cast<uint8_t>(header[0] + header[1] + header[2] + header[3]);
    const char* digits = line + 9;
    for (unsigned i = 0; i < count; ++i, digits += 2) {
        // Data is stored before the checksum is verified, so the record must not be used after a
        // false return.
        if (!PairAt(digits, &record->data[i]))
            return false;
        sum = static_cast<uint8_t>(sum + record->data[i]);
    }
    uint8_t checksum;
    if (!PairAt(digits, &checksum) || static_cast<uint8_t>(sum + checksum) != 0)
        return false;
    record->count = header[0];
    record->address = static_cast<uint16_t>(header[1] << 8 | header[2]);
    record->type = header[3];
    return record->type <= HEX_START_LINEAR;
}

uint32_t NextAddressBase(const HexRecord& record, const char* line, size_t length, uint32_t base) {
    switch (record.type) {
    case HEX_SEGMENT_ADDRESS:
        // A segment value counts 16-byte paragraphs: 0x1000 gives the base 0x10000.
        return HexAddressValue(line, length) << 4;
    case HEX_LINEAR_ADDRESS:
        return HexAddressValue(line, length) << 16;
    default:
        return base;
    }
}
