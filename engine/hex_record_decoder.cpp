#include "hex_record_decoder.h"

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte written as two hex digits at `digits`; false when either is not a hex digit.
bool PairAt(const char* digits, uint8_t* value) {
    const int high = DigitValue(digits[0]);
    const int low = DigitValue(digits[1]);
    if (high < 0 || low < 0)
        return false;
    *value = static_cast<uint8_t>(high << 4 | low);
    return true;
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
    if (length < 1 + 2 * (count + 5u))
        return false;
    uint8_t sum = static_cast<uint8_t>(header[0] + header[1] + header[2] + header[3]);
    const char* digits = line + 9;
    for (unsigned i = 0; i < count; ++i, digits += 2) {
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

uint32_t HexAddressValue(const char* line, size_t length) {
    uint32_t value = 0;
    for (size_t i = 9; i < length && i < 13; ++i) {
        const int digit = DigitValue(line[i]);
        if (digit < 0)
            break;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}
