// The checksums a firmware image stores for its bootloader to check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class ChecksumKind {
    Crc32,       // CRC-32/ISO-HDLC
    Crc32c,      // CRC-32/ISCSI
    Crc32Mpeg2,  // CRC-32/MPEG-2
    Crc16Ccitt,  // CRC-16/IBM-3740
    Crc16Xmodem, // CRC-16/XMODEM
    Crc16Modbus, // CRC-16/MODBUS
    Sum8,        // two's complement of the byte sum
    Stm32Crc,    // CRC-32/MPEG-2 over little-endian 32-bit words, as the STM32 CRC unit
};

// The kind named `name` ("crc32", "crc16-ccitt", ...).
std::optional<ChecksumKind> ChecksumByName(std::string_view name);
// The name of `kind`, as ChecksumByName takes it.
std::string_view ChecksumName(ChecksumKind kind);
// Every name ChecksumByName takes, in the order the help lists them.
std::vector<std::string_view> ChecksumNames();
// The bytes the stored value takes: 4, 2 or 1.
unsigned ChecksumWidth(ChecksumKind kind);
// The length the bytes must be a multiple of: 4 for the word-wise STM32 unit, 1 otherwise.
unsigned ChecksumUnit(ChecksumKind kind);

// A checksum fed piece by piece.
class Checksum {
public:
    explicit Checksum(ChecksumKind kind);
    void Update(const uint8_t* bytes, size_t size);
    // The value; for Stm32Crc the bytes fed must be whole words.
    uint32_t Value() const;

private:
    ChecksumKind kind_;
    uint32_t state_;
    uint8_t word_[4] = {};
    unsigned wordFill_ = 0;
};
