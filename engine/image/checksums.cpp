/*
 * Computes CRCs and sums over data fed in pieces, and keeps the catalogue that links algorithm
 * names to their parameters. The name look-ups, widths, help text and the Checksum constructor all
 * draw on kRows. A Checksum starts from a catalogue row or from parameters, which
 * ParseCrcParameters can read from text; for CRCs, Start builds the tables and the first register.
 * Update then takes the data in as many calls as the caller likes, and Value works out the result
 * without changing the state. Plain CRCs pass straight to Feed, while sums and the word CRC gather
 * whole words first.
 */
#include "image/checksums.h"

#include <charconv>

namespace {

// One row per algorithm: its name, other names it is known by, what the help calls it, and its
// parameters (the CRC's, or the bytes of the sums' words).
struct Row {
    const char* name;
    const char* aliases; // separated by spaces
    const char* title;
    ChecksumKind kind;
    ChecksumFamily family;
    // Left empty in the rows of sums, so check `family` before reading it.
    CrcParameters crc;
    // The word CRC sets this too: the constructor copies it to wordBytes_, which tells Update how
    // many bytes make a word. Plain CRCs have 0.
    unsigned sumBytes;
};

constexpr uint64_t kOnes32 = 0xFFFFFFFF, kOnes64 = ~uint64_t{0};
// Shared by crc32-mpeg2 and stm32crc, which differ only in the order their bytes are fed.
constexpr CrcParameters kMpeg2{32, 0x04C11DB7, kOnes32, false, false, 0};

// The order of the rows is the order of the names and the help text, and the first row is the
// constructor's fallback. Polynomials and initial values are written unreflected even where refin
// is true; Start reflects them.
constexpr Row kRows[] = {
    {"crc32",
     "",
     "CRC-32/ISO-HDLC, as zlib",
     ChecksumKind::Crc32,
     ChecksumFamily::Crc,
     {32, 0x04C11DB7, kOnes32, true, true, kOnes32},
     0},
    {"crc32c",
     "",
     "CRC-32/ISCSI",
     ChecksumKind::Crc32c,
     ChecksumFamily::Crc,
     {32, 0x1EDC6F41, kOnes32, true, true, kOnes32},
     0},
    {"crc32-mpeg2", "", "CRC-32/MPEG-2", ChecksumKind::Crc32Mpeg2, ChecksumFamily::Crc, kMpeg2, 0},
    {"crc16-ccitt",
     "crc16-ccitt-false crc16-ibm-3740",
     "CRC-16/IBM-3740",
     ChecksumKind::Crc16Ccitt,
     ChecksumFamily::Crc,
     {16, 0x1021, 0xFFFF, false, false, 0},
     0},
    {"crc16-xmodem",
     "",
     "CRC-16/XMODEM",
     ChecksumKind::Crc16Xmodem,
     ChecksumFamily::Crc,
     {16, 0x1021, 0, false, false, 0},
     0},
    {"crc16-modbus",
     "",
     "CRC-16/MODBUS",
     ChecksumKind::Crc16Modbus,
     ChecksumFamily::Crc,
     {16, 0x8005, 0xFFFF, true, true, 0},
     0},
    {"sum8",
     "",
     "the two's complement of the byte sum",
     ChecksumKind::Sum8,
     ChecksumFamily::NegatedSum,
     {},
     1},
    {"stm32crc", "", "the STM32 CRC unit: CRC-32/MPEG-2 fed little-endian 32-bit words",
     ChecksumKind::Stm32Crc, ChecksumFamily::WordCrc, kMpeg2, 4},
    {"crc8",
     "crc8-smbus",
     "CRC-8/SMBUS",
     ChecksumKind::Crc8,
     ChecksumFamily::Crc,
     {8, 0x07, 0, false, false, 0},
     0},
    {"crc8-maxim",
     "crc8-maxim-dow",
     "CRC-8/MAXIM-DOW, the 1-Wire CRC",
     ChecksumKind::Crc8Maxim,
     ChecksumFamily::Crc,
     {8, 0x31, 0, true, true, 0},
     0},
    {"crc8-autosar",
     "",
     "CRC-8/AUTOSAR",
     ChecksumKind::Crc8Autosar,
     ChecksumFamily::Crc,
     {8, 0x2F, 0xFF, false, false, 0xFF},
     0},
    {"crc16-arc",
     "crc16-ibm",
     "CRC-16/ARC",
     ChecksumKind::Crc16Arc,
     ChecksumFamily::Crc,
     {16, 0x8005, 0, true, true, 0},
     0},
    {"crc16-kermit",
     "crc16-ccitt-true",
     "CRC-16/KERMIT",
     ChecksumKind::Crc16Kermit,
     ChecksumFamily::Crc,
     {16, 0x1021, 0, true, true, 0},
     0},
    {"crc16-usb",
     "",
     "CRC-16/USB",
     ChecksumKind::Crc16Usb,
     ChecksumFamily::Crc,
     {16, 0x8005, 0xFFFF, true, true, 0xFFFF},
     0},
    {"crc16-x25",
     "crc16-ibm-sdlc",
     "CRC-16/IBM-SDLC",
     ChecksumKind::Crc16X25,
     ChecksumFamily::Crc,
     {16, 0x1021, 0xFFFF, true, true, 0xFFFF},
     0},
    {"crc16-aug-ccitt",
     "crc16-spi-fujitsu",
     "CRC-16/SPI-FUJITSU, srec_cat's -crc16",
     ChecksumKind::Crc16AugCcitt,
     ChecksumFamily::Crc,
     {16, 0x1021, 0x1D0F, false, false, 0},
     0},
    {"crc16-umts",
     "crc16-buypass",
     "CRC-16/UMTS",
     ChecksumKind::Crc16Umts,
     ChecksumFamily::Crc,
     {16, 0x8005, 0, false, false, 0},
     0},
    {"crc16-maxim",
     "crc16-maxim-dow",
     "CRC-16/MAXIM-DOW",
     ChecksumKind::Crc16Maxim,
     ChecksumFamily::Crc,
     {16, 0x8005, 0, true, true, 0xFFFF},
     0},
    {"crc24-openpgp",
     "",
     "CRC-24/OPENPGP",
     ChecksumKind::Crc24OpenPgp,
     ChecksumFamily::Crc,
     {24, 0x864CFB, 0xB704CE, false, false, 0},
     0},
    {"crc32-bzip2",
     "",
     "CRC-32/BZIP2",
     ChecksumKind::Crc32Bzip2,
     ChecksumFamily::Crc,
     {32, 0x04C11DB7, kOnes32, false, false, kOnes32},
     0},
    {"crc32-jamcrc",
     "",
     "CRC-32/JAMCRC",
     ChecksumKind::Crc32Jamcrc,
     ChecksumFamily::Crc,
     {32, 0x04C11DB7, kOnes32, true, true, 0},
     0},
    {"crc32-posix",
     "crc32-cksum",
     "CRC-32/CKSUM",
     ChecksumKind::Crc32Posix,
     ChecksumFamily::Crc,
     {32, 0x04C11DB7, 0, false, false, kOnes32},
     0},
    {"crc32-autosar",
     "",
     "CRC-32/AUTOSAR",
     ChecksumKind::Crc32Autosar,
     ChecksumFamily::Crc,
     {32, 0xF4ACFB13, kOnes32, true, true, kOnes32},
     0},
    {"crc64-xz",
     "crc64-go-ecma",
     "CRC-64/XZ",
     ChecksumKind::Crc64Xz,
     ChecksumFamily::Crc,
     {64, 0x42F0E1EBA9EA3693, kOnes64, true, true, kOnes64},
     0},
    {"crc64-ecma",
     "crc64-ecma-182",
     "CRC-64/ECMA-182",
     ChecksumKind::Crc64Ecma,
     ChecksumFamily::Crc,
     {64, 0x42F0E1EBA9EA3693, 0, false, false, 0},
     0},
    {"crc64-we",
     "",
     "CRC-64/WE",
     ChecksumKind::Crc64We,
     ChecksumFamily::Crc,
     {64, 0x42F0E1EBA9EA3693, kOnes64, false, false, kOnes64},
     0},
    {"sum16", "", "the sum of 16-bit words", ChecksumKind::Sum16, ChecksumFamily::Sum, {}, 2},
    {"sum16-neg",
     "",
     "its two's complement",
     ChecksumKind::Sum16Neg,
     ChecksumFamily::NegatedSum,
     {},
     2},
    {"sum32", "", "the sum of 32-bit words", ChecksumKind::Sum32, ChecksumFamily::Sum, {}, 4},
    {"sum32-neg",
     "",
     "its two's complement",
     ChecksumKind::Sum32Neg,
     ChecksumFamily::NegatedSum,
     {},
     4},
};

// Gives null for a kind that has no row, so each caller has to choose its own answer for that
// case.
const Row* RowOf(ChecksumKind kind) {
    for (const Row& row : kRows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// Compares whole words, not prefixes: "crc16-ibm" must pass over "crc16-ibm-3740" in the
// crc16-ccitt row to reach crc16-arc.
bool HasAlias(const Row& row, std::string_view name) {
    std::string_view aliases = row.aliases;
    while (!aliases.empty()) {
        const size_t space = aliases.find(' ');
        if (aliases.substr(0, space) == name)
            return true;
        // The last alias has no space after it; emptying the view there ends the loop.
        aliases = space == std::string_view::npos ? "" : aliases.substr(space + 1);
    }
    return false;
}

// Shifting a 64-bit value by 64 is undefined, so full width is a case of its own. Width 8 gives
// 0xFF.
uint64_t Mask(unsigned width) {
    return width >= 64 ? kOnes64 : (uint64_t{1} << width) - 1;
}

// Reverses the low `width` bits and drops those above: 0x07 in 8 bits becomes 0xE0.
uint64_t Reflect(uint64_t value, unsigned width) {
    uint64_t reflected = 0;
    for (unsigned bit = 0; bit < width; ++bit, value >>= 1)
        reflected = reflected << 1 | (value & 1);
    return reflected;
}

// 0x... hexadecimal or decimal, 64 bits.
std::optional<uint64_t> Number(std::string_view text) {
    int base = 10;
    // from_chars doesn't accept a 0x prefix itself, so it is taken off here.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Refuses a bare "0x", a value over 64 bits, and trailing characters as in "12x", where
    // from_chars alone would stop at the x and report success.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string HexText(uint64_t value, unsigned width) {
    const char* digits = "0123456789ABCDEF";
    std::string text;
    // Rounds the width up to whole hex digits, keeping leading zeros: 24 bits give 6 digits, 10
    // bits give 3.
    for (unsigned shift = (width + 3) / 4 * 4; shift > 0; shift -= 4)
        text += digits[value >> (shift - 4) & 0xF];
    return "0x" + text;
}

} // namespace

// The match is exact, case included.
std::optional<ChecksumKind> ChecksumByName(std::string_view name) {
    for (const Row& row : kRows) {
        if (name == row.name || HasAlias(row, name))
            return row.kind;
    }
    return std::nullopt;
}

std::string_view ChecksumName(ChecksumKind kind) {
    const Row* row = RowOf(kind);
    return row ? row->name : "crc";
}

// The views point at string literals, so they outlive the call.
std::vector<std::string_view> ChecksumNames() {
    std::vector<std::string_view> names;
    for (const Row& row : kRows)
        names.push_back(row.name);
    return names;
}

std::string ChecksumCatalogueText() {
    std::string text;
    for (const Row& row : kRows) {
        text += text.empty() ? "" : "; ";
        text += row.name;
        if (*row.aliases) {
            std::string aliases = row.aliases;
            // The search goes on at `at + 2`, past the ", " just put in; starting any earlier
            // would find its space again and never finish.
            for (size_t at = aliases.find(' '); at != std::string::npos;
                 at = aliases.find(' ', at + 2))
                aliases.replace(at, 1, ", ");
            text += " (also " + aliases + ")";
        }
        text += std::string(": ") + row.title;
    }
    return text;
}

// In bytes: 3 for crc24-openpgp, 2 for sum16, and 0 for a kind without a row.
unsigned ChecksumWidth(ChecksumKind kind) {
    const Row* row = RowOf(kind);
    if (!row)
        return 0;
    return row->family == ChecksumFamily::Crc || row->family == ChecksumFamily::WordCrc
               ? CrcWidthBytes(row->crc)
               : row->sumBytes;
}

// Data for the STM32 kind has to come in multiples of 4 bytes in total, since Value doesn't count
// a part-word left over at the end.
unsigned ChecksumUnit(ChecksumKind kind) {
    return kind == ChecksumKind::Stm32Crc ? 4 : 1;
}

// The word CRC gives nothing here although it has parameters: they don't tell that its words are
// fed byte-reversed.
std::optional<CrcParameters> CatalogueCrc(ChecksumKind kind) {
    const Row* row = RowOf(kind);
    if (!row || row->family != ChecksumFamily::Crc)
        return std::nullopt;
    return row->crc;
}

unsigned CrcWidthBytes(const CrcParameters& crc) {
    // Rounds up, so a 12-bit CRC takes 2 bytes.
    return (crc.width + 7) / 8;
}

// Returns the error text, or nothing on success; `crc` is changed only on success. The first pass
// sorts the words by parameter, the second checks their values in the order of kNames. The text
// may therefore name them in any order, and the width is still known before the values that must
// fit in it.
std::optional<std::string> ParseCrcParameters(std::string_view text, CrcParameters& crc) {
    constexpr std::string_view kNames[] = {"width", "poly", "init", "refin", "refout", "xorout"};
    std::optional<std::string_view> words[6];
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        text = comma == std::string_view::npos ? "" : text.substr(comma + 1);
        const std::string_view key = word.substr(0, word.find('='));
        size_t index = 0;
        while (index < 6 && key != kNames[index])
            ++index;
        // Without a '=' the key is the whole word, so equal sizes mean that no value was given.
        if (index == 6 || key.size() == word.size())
            return "unknown CRC parameter '" + std::string(word) +
                   "' (width=, poly=, init=, refin=, refout=, xorout=)";
        if (words[index])
            return "CRC parameter '" + std::string(key) + "' given twice";
        words[index] = word;
    }
    if (!words[0] || !words[1])
        return "a CRC by parameters needs width= and poly=";
    // Parameters left out keep these values: zero for init and xorout, false for refin and refout.
    CrcParameters read{0, 0, 0, false, false, 0};
    for (size_t index = 0; index < 6; ++index) {
        if (!words[index])
            continue;
        const std::string_view word = *words[index];
        const std::string_view value = word.substr(kNames[index].size() + 1);
        const std::string bad = "bad '" + std::string(word) + "': ";
        // Indexes 3 and 4 are refin and refout in kNames.
        if (index == 3 || index == 4) {
            if (value != "true" && value != "false")
                return bad + std::string(kNames[index]) + " takes true or false";
            (index == 3 ? read.refin : read.refout) = value == "true";
            continue;
        }
        const auto number = Number(value);
        if (!number)
            return bad + "a number (0x... hexadecimal or decimal) is needed";
        if (index == 0) {
            // Start shifts by 64 minus the width, which is defined only for widths from 1 to 64.
            if (*number < 8 || *number > 64)
                return bad + "the width is 8 to 64 bits";
            read.width = static_cast<unsigned>(*number);
            continue;
        }
        // The polynomial goes without its top term: for width=8, 0x07 passes and 0x107 is refused.
        if (*number & ~Mask(read.width))
            return bad + "wider than " + std::to_string(read.width) + " bits";
        if (index == 1 && *number == 0)
            return bad + "the polynomial needs at least one bit";
        (index == 1 ? read.poly : index == 2 ? read.init : read.xorout) = *number;
    }
    crc = read;
    return std::nullopt;
}

// What follows "crc:" uses the keys and number forms that ParseCrcParameters reads; the prefix
// itself has to be taken off first.
std::string CrcParametersText(const CrcParameters& crc) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return "crc:width=" + std::to_string(crc.width) + ",poly=" + HexText(crc.poly, crc.width) +
           ",init=" + HexText(crc.init, crc.width) + ",refin=" + flag(crc.refin) +
           ",refout=" + flag(crc.refout) + ",xorout=" + HexText(crc.xorout, crc.width);
}

Checksum::Checksum(ChecksumKind kind, bool bigEndian) : bigEndian_(bigEndian) {
    const Row* row = RowOf(kind);
    // A kind without a row is computed as crc32, the first row.
    const Row& known = row ? *row : kRows[0];
    family_ = known.family;
    wordBytes_ = known.sumBytes;
    // Sums need no tables, so Start is skipped for them.
    if (family_ == ChecksumFamily::Crc || family_ == ChecksumFamily::WordCrc)
        Start(known.crc);
}

// Doesn't set family_, so its default in the class has to be Crc for Update to feed these
// parameters.
Checksum::Checksum(const CrcParameters& crc) {
    Start(crc);
}

// The tables of a byte fed and then 0 to 7 zero bytes, so that eight bytes take eight look-ups
// (slicing by 8): a reflected CRC shifts right in the low `width` bits; the others shift left with
// the register kept in the top bits of 64, so that every width takes the same loops.
void Checksum::Start(const CrcParameters& crc) {
    crc_ = crc;
    // Moves a CRC's top bit to bit 63: for 16 bits the shift is 48, and for 64 bits it is 0.
    const unsigned shift = 64 - crc.width;
    const uint64_t poly = crc.refin ? Reflect(crc.poly, crc.width) : crc.poly << shift;
    for (uint64_t i = 0; i < 256; ++i) {
        // The byte enters at the end the register shifts out from. With crc8's polynomial 0x07,
        // byte 1 reaches bit 63 after seven shifts, and the eighth leaves 0x07 in the top byte.
        uint64_t value = crc.refin ? i : i << 56;
        for (int bit = 0; bit < 8; ++bit) {
            if (crc.refin)
                value = value & 1 ? value >> 1 ^ poly : value >> 1;
            else
                value = value >> 63 ? value << 1 ^ poly : value << 1;
        }
        table_[0][i] = value;
    }
    // Each table takes the one before it through one more zero byte, so they must be built in
    // rising order, after table 0 is complete.
    for (int k = 1; k < 8; ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const uint64_t before = table_[k - 1][i];
            table_[k][i] = crc.refin ? before >> 8 ^ table_[0][before & 0xFF]
                                     : before << 8 ^ table_[0][before >> 56];
        }
    }
    // The initial value has to be placed just as the polynomial is, reflected or moved to the top.
    state_ = crc.refin ? Reflect(crc.init, crc.width) : crc.init << shift;
}

namespace {

// Eight bytes at a time, then one: byte i of eight sits where the register meets it (the low byte
// first when reflected, the top byte first otherwise) and is followed by 7 - i more.
template <bool Reflected>
uint64_t FeedCrc(const uint64_t (&t)[8][256], uint64_t state, const uint8_t* bytes, size_t size) {
    constexpr auto place = [](int i) { return 8 * (Reflected ? i : 7 - i); };
    for (; size >= 8; bytes += 8, size -= 8) {
        // The register is at most 64 bits wide, so eight bytes absorb all of it and the new state
        // can start from 0. A CRC is linear under XOR, so each byte of `x` is looked up alone and
        // the results are combined.
        uint64_t x = state;
        for (int i = 0; i < 8; ++i)
            x ^= uint64_t{bytes[i]} << place(i);
        state = 0;
        for (int i = 0; i < 8; ++i)
            state ^= t[7 - i][x >> place(i) & 0xFF];
    }
    // Takes the up to 7 bytes left over, with the same outcome as the eight-byte loop, so the way
    // data is split between calls doesn't change the CRC.
    for (size_t i = 0; i < size; ++i) {
        state = Reflected ? state >> 8 ^ t[0][(state ^ bytes[i]) & 0xFF]
                          : state << 8 ^ t[0][(state >> 56 ^ bytes[i]) & 0xFF];
    }
    return state;
}

} // namespace

void Checksum::Feed(const uint8_t* bytes, size_t size) {
    // The direction is chosen once per call, which keeps the test out of the loops.
    state_ = crc_.refin ? FeedCrc<true>(table_, state_, bytes, size)
                        : FeedCrc<false>(table_, state_, bytes, size);
}

void Checksum::Update(const uint8_t* bytes, size_t size) {
    if (family_ == ChecksumFamily::Crc) {
        Feed(bytes, size);
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        // word_ and wordFill_ last between calls, so a word split over two Updates is still put
        // together correctly.
        word_[wordFill_++] = bytes[i];
        if (wordFill_ < wordBytes_)
            continue;
        wordFill_ = 0;
        if (family_ == ChecksumFamily::WordCrc) {
            // The unit takes each word as the processor reads it from memory, little-endian,
            // and shifts it in from its most significant bit.
            const uint8_t word[4] = {word_[3], word_[2], word_[1], word_[0]};
            // Bytes 78 56 34 12 in memory are the word 0x12345678 and are fed as 12 34 56 78.
            Feed(word, 4);
            continue;
        }
        uint64_t word = 0;
        // Bytes 12 34 add 0x3412 to a 16-bit sum, or 0x1234 when big-endian.
        for (unsigned b = 0; b < wordBytes_; ++b)
            word |= uint64_t{word_[b]} << 8 * (bigEndian_ ? wordBytes_ - 1 - b : b);
        // Wrapping at 64 bits does no harm, as Value keeps only the low bits of the sum, 32 at
        // most.
        state_ += word;
    }
}

uint64_t Checksum::Value() const {
    if (family_ == ChecksumFamily::Sum || family_ == ChecksumFamily::NegatedSum) {
        // Works on a copy, so more data can be fed after the value is read.
        uint64_t sum = state_;
        // A part-word at the end counts as if zeros followed it: 12 34 left over in a 32-bit sum
        // adds 0x3412, or 0x12340000 when big-endian.
        for (unsigned b = 0; b < wordFill_; ++b)
            sum += uint64_t{word_[b]} << 8 * (bigEndian_ ? wordBytes_ - 1 - b : b);
        // Added to the plain sum, the result gives 0 in that width: bytes 01 02 under sum8 give
        // 0xFD.
        if (family_ == ChecksumFamily::NegatedSum)
            sum = 0 - sum;
        return sum & Mask(8 * wordBytes_);
    }
    // Brings an unreflected register down from the top bits; a reflected one is in the low bits
    // already.
    uint64_t value = crc_.refin ? state_ : state_ >> (64 - crc_.width);
    // A register run with refin already holds its result reflected, so it is reversed only where
    // refout differs.
    if (crc_.refin != crc_.refout)
        value = Reflect(value, crc_.width);
    // xorout comes after the reflection, so it applies to the bits in their final order.
    return (value ^ crc_.xorout) & Mask(crc_.width);
}
