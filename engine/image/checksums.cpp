/*
 * Computes CRCs and a byte sum over data that arrives in pieces. Each kind has one row giving its
 * name, stored width, initial state and final XOR, while Update picks the loop that suits the
 * kind. The state carries over from one Update to the next, so the data may be split anywhere, and
 * Value applies the last step without changing the state. The lookup tables are built at compile
 * time and shared by all Checksum objects.
 */
#include "image/checksums.h"

#include <array>

namespace {

// The width is in bytes, and xorOut has no effect for Sum8, which Value finishes in its own way.
struct Algorithm {
    const char* name;
    ChecksumKind kind;
    unsigned width;
    uint32_t init;
    uint32_t xorOut;
};

constexpr Algorithm kAlgorithms[] = {
    {"crc32", ChecksumKind::Crc32, 4, 0xFFFFFFFF, 0xFFFFFFFF},
    {"crc32c", ChecksumKind::Crc32c, 4, 0xFFFFFFFF, 0xFFFFFFFF},
    {"crc32-mpeg2", ChecksumKind::Crc32Mpeg2, 4, 0xFFFFFFFF, 0},
    {"crc16-ccitt", ChecksumKind::Crc16Ccitt, 2, 0xFFFF, 0},
    {"crc16-xmodem", ChecksumKind::Crc16Xmodem, 2, 0, 0},
    {"crc16-modbus", ChecksumKind::Crc16Modbus, 2, 0xFFFF, 0},
    {"sum8", ChecksumKind::Sum8, 1, 0, 0},
    {"stm32crc", ChecksumKind::Stm32Crc, 4, 0xFFFFFFFF, 0},
};

const Algorithm& AlgorithmOf(ChecksumKind kind) {
    for (const Algorithm& algorithm : kAlgorithms) {
        if (algorithm.kind == kind)
            return algorithm;
    }
    // A kind without a row would be treated as the first one, so a new kind needs a row as well as
    // a case in Update.
    return kAlgorithms[0];
}

// Byte-at-a-time tables: reflected ones shift right, the others left (kept in the top bits).
constexpr std::array<uint32_t, 256> ReflectedTable(uint32_t polynomial) {
    // The polynomial is given bit-reversed, because the lowest bit leaves first; entry 0x80 is
    // therefore the polynomial itself.
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = value & 1 ? value >> 1 ^ polynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> ForwardTable(uint32_t polynomial, int width) {
    std::array<uint32_t, 256> table{};
    const uint32_t top = uint32_t{1} << (width - 1);
    // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined. For width 16
    // the mask drops the bits shifted past the top, so entry 1 is exactly the polynomial.
    const uint32_t mask = width == 32 ? 0xFFFFFFFF : (uint32_t{1} << width) - 1;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i << (width - 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & top ? value << 1 ^ polynomial : value << 1) & mask;
        table[i] = value;
    }
    return table;
}

constexpr auto kCrc32 = ReflectedTable(0xEDB88320);
constexpr auto kCrc32c = ReflectedTable(0x82F63B78);
constexpr auto kCrc16Modbus = ReflectedTable(0xA001);
constexpr auto kCrc32Mpeg2 = ForwardTable(0x04C11DB7, 32);
constexpr auto kCrc16Ccitt = ForwardTable(0x1021, 16);

// Serves the 16-bit Modbus CRC too: its state starts with a zero upper half, and right shifts keep
// it so.
uint32_t Reflected(const std::array<uint32_t, 256>& table, uint32_t state, const uint8_t* bytes,
                   size_t size) {
    for (size_t i = 0; i < size; ++i)
        state = state >> 8 ^ table[(state ^ bytes[i]) & 0xFF];
    return state;
}

uint32_t Forward32(uint32_t state, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        state = state << 8 ^ kCrc32Mpeg2[(state >> 24 ^ bytes[i]) & 0xFF];
    return state;
}

// The mask is needed after each left shift, or old bits would pile up above bit 15 and spoil the
// next table index.
uint32_t Forward16(uint32_t state, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        state = (state << 8 ^ kCrc16Ccitt[(state >> 8 ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return state;
}

} // namespace

std::optional<ChecksumKind> ChecksumByName(std::string_view name) {
    for (const Algorithm& algorithm : kAlgorithms) {
        if (name == algorithm.name)
            return algorithm.kind;
    }
    return std::nullopt;
}

std::string_view ChecksumName(ChecksumKind kind) {
    return AlgorithmOf(kind).name;
}

std::vector<std::string_view> ChecksumNames() {
    std::vector<std::string_view> names;
    for (const Algorithm& algorithm : kAlgorithms)
        names.push_back(algorithm.name);
    return names;
}

unsigned ChecksumWidth(ChecksumKind kind) {
    return AlgorithmOf(kind).width;
}

unsigned ChecksumUnit(ChecksumKind kind) {
    return kind == ChecksumKind::Stm32Crc ? 4 : 1;
}

Checksum::Checksum(ChecksumKind kind) : kind_(kind), state_(AlgorithmOf(kind).init) {}

void Checksum::Update(const uint8_t* bytes, size_t size) {
    switch (kind_) {
    case ChecksumKind::Crc32:
        state_ = Reflected(kCrc32, state_, bytes, size);
        break;
    case ChecksumKind::Crc32c:
        state_ = Reflected(kCrc32c, state_, bytes, size);
        break;
    case ChecksumKind::Crc16Modbus:
        state_ = Reflected(kCrc16Modbus, state_, bytes, size);
        break;
    case ChecksumKind::Crc32Mpeg2:
        state_ = Forward32(state_, bytes, size);
        break;
    case ChecksumKind::Crc16Ccitt:
    // These two differ only in the initial state, which the constructor has already set.
    case ChecksumKind::Crc16Xmodem:
        state_ = Forward16(state_, bytes, size);
        break;
    case ChecksumKind::Sum8:
        for (size_t i = 0; i < size; ++i)
            state_ = (state_ + bytes[i]) & 0xFF;
        break;
    case ChecksumKind::Stm32Crc:
        // The unit takes each word as the processor reads it from memory, little-endian, and
        // shifts it in from its most significant bit.
        for (size_t i = 0; i < size; ++i) {
            // An unfinished word waits here for the next Update. Bytes 01 02 03 04 enter the CRC
            // as 04 03 02 01.
            word_[wordFill_++] = bytes[i];
            if (wordFill_ == 4) {
                const uint8_t word[4] = {word_[3], word_[2], word_[1], word_[0]};
                state_ = Forward32(state_, word, 4);
                wordFill_ = 0;
            }
        }
        break;
    }
}

uint32_t Checksum::Value() const {
    // The stored byte brings the total to zero modulo 256: bytes 0x10 and 0x20 sum to 0x30 and
    // give 0xD0. The mask turns 0x100 back into 0 when the sum is zero.
    if (kind_ == ChecksumKind::Sum8)
        return (0x100 - state_) & 0xFF;
    return state_ ^ AlgorithmOf(kind_).xorOut;
}
