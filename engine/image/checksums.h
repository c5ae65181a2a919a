// The checksums a firmware image stores for its bootloader to check: a catalogue of named CRCs
// and sums, and any CRC by its parameters, all computed by one table-driven engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A row of the catalogue, or (Crc) a CRC by the parameters given beside it. The first eight
// keep their values: recipes and the window store them.
enum class ChecksumKind {
    Crc32,         // CRC-32/ISO-HDLC
    Crc32c,        // CRC-32/ISCSI
    Crc32Mpeg2,    // CRC-32/MPEG-2
    Crc16Ccitt,    // CRC-16/IBM-3740
    Crc16Xmodem,   // CRC-16/XMODEM
    Crc16Modbus,   // CRC-16/MODBUS
    Sum8,          // two's complement of the byte sum
    Stm32Crc,      // CRC-32/MPEG-2 over little-endian 32-bit words, as the STM32 CRC unit
    Crc8,          // CRC-8/SMBUS
    Crc8Maxim,     // CRC-8/MAXIM-DOW
    Crc8Autosar,   // CRC-8/AUTOSAR
    Crc16Arc,      // CRC-16/ARC
    Crc16Kermit,   // CRC-16/KERMIT
    Crc16Usb,      // CRC-16/USB
    Crc16X25,      // CRC-16/IBM-SDLC
    Crc16AugCcitt, // CRC-16/SPI-FUJITSU
    Crc16Umts,     // CRC-16/UMTS
    Crc16Maxim,    // CRC-16/MAXIM-DOW
    Crc24OpenPgp,  // CRC-24/OPENPGP
    Crc32Bzip2,    // CRC-32/BZIP2
    Crc32Jamcrc,   // CRC-32/JAMCRC
    Crc32Posix,    // CRC-32/CKSUM
    Crc32Autosar,  // CRC-32/AUTOSAR
    Crc64Xz,       // CRC-64/XZ
    Crc64Ecma,     // CRC-64/ECMA-182
    Crc64We,       // CRC-64/WE
    Sum16,         // sum of 16-bit words
    Sum16Neg,      // its two's complement
    Sum32,         // sum of 32-bit words
    Sum32Neg,      // its two's complement
    Crc,           // by parameters
};

// The Rocksoft/Williams model of a CRC: `width` bits (8 to 64), the polynomial without its top
// bit, the register's initial value, whether input bytes and the result are reflected, and the
// value the result is XORed with.
struct CrcParameters {
    unsigned width = 32;
    uint64_t poly = 0x04C11DB7;
    uint64_t init = 0;
    bool refin = false;
    bool refout = false;
    uint64_t xorout = 0;
    bool operator==(const CrcParameters&) const = default;
};

// The kind named `name` ("crc32", "crc16-ccitt", or another name of the same row).
std::optional<ChecksumKind> ChecksumByName(std::string_view name);
// The name of `kind`, as ChecksumByName takes it ("crc" for a CRC by parameters).
std::string_view ChecksumName(ChecksumKind kind);
// Every name of the catalogue, in the order the help lists them (other names left out).
std::vector<std::string_view> ChecksumNames();
// The catalogue's lines for the help and the manual page: each name, its other names, what it is.
std::string ChecksumCatalogueText();
// The bytes the stored value takes: 1 to 8. For Crc, see CrcWidthBytes.
unsigned ChecksumWidth(ChecksumKind kind);
// The length the bytes must be a multiple of: 4 for the word-wise STM32 unit, 1 otherwise.
unsigned ChecksumUnit(ChecksumKind kind);

// The parameters of a catalogue CRC; nullopt for the sums and the STM32 unit.
std::optional<CrcParameters> CatalogueCrc(ChecksumKind kind);
// Reads "width=W,poly=P,init=I,refin=B,refout=B,xorout=X" (any order; width and poly needed,
// the others 0 and false when left out); gives the reason of a refusal, naming the word.
std::optional<std::string> ParseCrcParameters(std::string_view text, CrcParameters& crc);
// "crc:width=...,xorout=..." with every parameter, as ParseCrcParameters reads it after "crc:".
std::string CrcParametersText(const CrcParameters& crc);
// The bytes a CRC of `crc.width` bits is stored in.
unsigned CrcWidthBytes(const CrcParameters& crc);

// How an algorithm reads its bytes: a CRC, the STM32 unit's CRC of words, a sum of words or the
// two's complement of one.
enum class ChecksumFamily { Crc, WordCrc, Sum, NegatedSum };

// A checksum fed piece by piece.
class Checksum {
public:
    // A catalogue row; the sums read their words big-endian when `bigEndian`. Crc names no row:
    // its parameters come with the other constructor.
    explicit Checksum(ChecksumKind kind, bool bigEndian = false);
    // A CRC by parameters.
    explicit Checksum(const CrcParameters& crc);
    void Update(const uint8_t* bytes, size_t size);
    // The value; for Stm32Crc the bytes fed must be whole words; for the sums a last partial
    // word counts as if zero bytes completed it.
    uint64_t Value() const;

private:
    void Start(const CrcParameters& crc);
    void Feed(const uint8_t* bytes, size_t size);

    ChecksumFamily family_ = ChecksumFamily::Crc;
    CrcParameters crc_;
    uint64_t table_[8][256] = {};
    uint64_t state_ = 0;
    unsigned wordBytes_ = 1; // the sums' word, or the STM32 unit's
    bool bigEndian_ = false;
    uint8_t word_[4] = {};
    unsigned wordFill_ = 0;
};
