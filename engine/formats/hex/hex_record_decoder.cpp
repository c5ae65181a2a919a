#include "formats/hex/hex_record_decoder.h"

#include "formats/hex/char_blocks.h"
#include "formats/hex/hex_digits.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr uint8_t kNotHex = HEX_NOT_DIGIT;
constexpr const auto& kHexValue = HEX_DIGIT_VALUE;

// The byte written as two hex digits at `digits`; false when either is not a hex digit.
inline bool PairAt(const char* digits, uint8_t* value) {
    const uint8_t high = kHexValue[static_cast<unsigned char>(digits[0])];
    const uint8_t low = kHexValue[static_cast<unsigned char>(digits[1])];
    *value = static_cast<uint8_t>(high << 4 | low);
    return ((high | low) & 0xF0) == 0;
}

// Sixteen digits at a time (see char_blocks.h); the digit table above decodes what is left of a
// record.
using Pairs = uint16_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(8)));
constexpr unsigned kPairsPerBlock = 8;

// The 8 bytes written as the 16 hex digits at `digits`, added lane by lane to `sums`; false when
// any of the characters is not a hex digit.
inline bool DecodeBlock(const char* digits, uint8_t* bytes, Pairs* sums) {
    const CharBlock c = LoadCharBlock(digits);
    const CharBlock digit = c - '0';
    const CharBlock letter = (c | 0x20) - 'a'; // either case; only letters land in 0 to 5
    const auto isDigit = reinterpret_cast<CharBlock>(digit <= 9);
    const auto isLetter = reinterpret_cast<CharBlock>(letter <= 5);
    if (!AllSet(isDigit | isLetter))
        return false;
    const Pairs values = reinterpret_cast<Pairs>((digit & isDigit) | ((letter + 10) & isLetter));
    // Each 16-bit lane holds a pair of digits, the first in memory order being the high nibble.
    constexpr bool kLittle = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    const Pairs high = kLittle ? (values & 0xFF) : (values >> 8);
    const Pairs low = kLittle ? (values >> 8) : (values & 0xFF);
    const Pairs decoded = high << 4 | low;
    const Bytes narrow = __builtin_convertvector(decoded, Bytes);
    std::memcpy(bytes, &narrow, sizeof narrow);
    *sums += decoded;
    return true;
}

} // namespace

bool DecodeHexRecord(const char* line, size_t length, HexRecord* record, HexAddressUnit unit) {
    uint8_t header[4];
    if (length < 1 + 2 * 5)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!PairAt(line + 1 + 2 * i, &header[i]))
            return false;
    }
    const unsigned count = header[0] * static_cast<unsigned>(unit); // data bytes
    if (length < 1 + 2 * (count + 5u))
        return false;
    // The data goes straight into the record: a copy of a few bytes just stored costs more than
    // the decoding.
    Pairs sums{}; // at most 64 blocks of bytes per lane: no lane overflows
    const char* digits = line + 9;
    unsigned done = 0;
    for (; count - done >= kPairsPerBlock; done += kPairsPerBlock) {
        if (!DecodeBlock(digits + 2 * done, record->data + done, &sums))
            return false;
    }
    unsigned sum = header[0] + header[1] + header[2] + header[3];
    for (unsigned i = 0; i < kPairsPerBlock; ++i)
        sum += sums[i];
    for (; done < count; ++done) {
        if (!PairAt(digits + 2 * done, &record->data[done]))
            return false;
        sum += record->data[done];
    }
    uint8_t checksum;
    if (!PairAt(digits + 2 * count, &checksum) || static_cast<uint8_t>(sum + checksum) != 0)
        return false;
    record->count = header[0];
    record->size = static_cast<uint16_t>(count);
    record->address = static_cast<uint16_t>(header[1] << 8 | header[2]);
    record->type = header[3];
    if (unit == HexAddressUnit::Word) {
        for (unsigned i = 0; i < count; i += 2)
            std::swap(record->data[i], record->data[i + 1]);
    }
    return record->type <= HEX_START_LINEAR;
}

std::string DescribeHexRecordFault(const char* line, size_t length, HexAddressUnit unit) {
    const unsigned unitBytes = static_cast<unsigned>(unit);
    char text[100];
    // The record's digits run from the colon to the first character that is no hex digit.
    size_t digits = 0;
    while (1 + digits < length &&
           kHexValue[static_cast<unsigned char>(line[1 + digits])] != kNotHex)
        ++digits;
    uint8_t count = 0;
    const size_t needed =
        digits >= 2 && PairAt(line + 1, &count) ? 2 * (count * unitBytes + 5u) : 10;
    const size_t stop = 1 + digits;
    const unsigned char stopChar = stop < length ? static_cast<unsigned char>(line[stop]) : '\n';
    const auto describeLength = [&] {
        if (digits % 2 != 0)
            std::snprintf(text, sizeof text, "odd digit count (%zu)", digits);
        else if (digits < 10)
            std::snprintf(text, sizeof text, "too short for a record (%zu digits)", digits);
        else
            std::snprintf(text, sizeof text, "count %02X does not match the line (%zu data byte%s)",
                          count, digits / 2 - 5, digits == 12 ? "" : "s");
    };
    if (digits < needed && !std::isspace(stopChar)) {
        if (std::isprint(stopChar))
            std::snprintf(text, sizeof text, "bad character '%c' in column %zu", stopChar,
                          stop + 1);
        else
            std::snprintf(text, sizeof text, "bad character 0x%02X in column %zu", stopChar,
                          stop + 1);
        return text;
    }
    if (digits < needed) {
        describeLength();
        return text;
    }
    uint8_t sum = 0;
    uint8_t pair = 0;
    for (size_t i = 0; i < count * unitBytes + 4u; ++i) {
        PairAt(line + 1 + 2 * i, &pair);
        sum = static_cast<uint8_t>(sum + pair);
    }
    uint8_t checksum = 0;
    PairAt(line + 1 + 2 * (count * unitBytes + 4u), &checksum);
    uint8_t type = 0;
    PairAt(line + 7, &type);
    if (static_cast<uint8_t>(sum + checksum) == 0)
        std::snprintf(text, sizeof text, "unknown record type %02X", type);
    else if (digits == needed)
        std::snprintf(text, sizeof text, "checksum %02X, the record needs %02X", checksum,
                      static_cast<uint8_t>(-sum));
    else
        describeLength(); // more digits than the count says: the count is likelier wrong
    return text;
}

uint32_t NextAddressBase(const HexRecord& record, uint32_t base) {
    const uint32_t value = uint32_t{record.data[0]} << 8 | record.data[1];
    switch (record.type) {
    case HEX_SEGMENT_ADDRESS:
        return value << 4;
    case HEX_LINEAR_ADDRESS:
        return value << 16;
    default:
        return base;
    }
}
