// The checksums against the catalogue's check values over "123456789", fed whole and in pieces,
// the table-driven CRC against the bit-by-bit model and python3-crcmod, and the sums of words.
#include "image/checksums.h"
#include "test_files.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Checksums, CheckValues) {
    struct Case {
        const char* name;
        uint32_t check;
        unsigned width;
    };
    const Case cases[] = {
        {"crc32", 0xCBF43926, 4},
        {"crc32c", 0xE3069283, 4},
        {"crc32-mpeg2", 0x0376E6E7, 4},
        {"crc16-ccitt", 0x29B1, 2},
        {"crc16-xmodem", 0x31C3, 2},
        {"crc16-modbus", 0x4B37, 2},
        // 0x31 + ... + 0x39 = 0x1DD; its two's complement modulo 256.
        {"sum8", 0x23, 1},
    };
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    for (const Case& c : cases) {
        const auto kind = ChecksumByName(c.name);
        ASSERT_TRUE(kind) << c.name;
        EXPECT_EQ(ChecksumWidth(*kind), c.width) << c.name;
        Checksum whole(*kind);
        whole.Update(text, 9);
        EXPECT_EQ(whole.Value(), c.check) << c.name;
        Checksum pieces(*kind);
        pieces.Update(text, 4);
        pieces.Update(text + 4, 5);
        EXPECT_EQ(pieces.Value(), c.check) << c.name;
    }
    EXPECT_FALSE(ChecksumByName("crc33"));
}

// The STM32 unit reads each word little-endian and shifts it in from its top bit: CRC-32/MPEG-2
// over every word's bytes reversed. Its reset value over the single word 0 is well known.
TEST(Checksums, Stm32WordsAreMpeg2OverReversedWords) {
    const uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD};
    const uint8_t reversed[8] = {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA};
    Checksum stm32(ChecksumKind::Stm32Crc);
    stm32.Update(bytes, 3);
    stm32.Update(bytes + 3, 5);
    Checksum mpeg2(ChecksumKind::Crc32Mpeg2);
    mpeg2.Update(reversed, 8);
    EXPECT_EQ(stm32.Value(), mpeg2.Value());
    EXPECT_EQ(ChecksumUnit(ChecksumKind::Stm32Crc), 4u);

    Checksum zero(ChecksumKind::Stm32Crc);
    const uint8_t word[4] = {};
    zero.Update(word, 4);
    EXPECT_EQ(zero.Value(), 0xC704DD7Bu);
}

} // namespace

namespace {

const uint8_t* CheckText() {
    return reinterpret_cast<const uint8_t*>("123456789");
}

// The bit-by-bit CRC of the Rocksoft/Williams model, as its paper writes it: what the table-driven
// engine must agree with for every width and parameter.
uint64_t BitwiseCrc(const CrcParameters& crc, const uint8_t* bytes, size_t size) {
    const uint64_t mask = crc.width == 64 ? ~uint64_t{0} : (uint64_t{1} << crc.width) - 1;
    const auto reflect = [](uint64_t value, unsigned width) {
        uint64_t reflected = 0;
        for (unsigned bit = 0; bit < width; ++bit)
            reflected |= (value >> bit & 1) << (width - 1 - bit);
        return reflected;
    };
    uint64_t reg = crc.init;
    for (size_t i = 0; i < size; ++i) {
        const uint64_t byte = crc.refin ? reflect(bytes[i], 8) : bytes[i];
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((reg >> (crc.width - 1)) ^ (byte >> bit)) & 1;
            reg = (reg << 1) & mask;
            if (top)
                reg ^= crc.poly;
        }
    }
    return ((crc.refout ? reflect(reg, crc.width) : reg) ^ crc.xorout) & mask;
}

uint64_t ValueOf(Checksum checksum, const uint8_t* bytes, size_t size, size_t piece) {
    for (size_t at = 0; at < size; at += piece)
        checksum.Update(bytes + at, std::min(piece, size - at));
    return checksum.Value();
}

// Every row of the catalogue against its published check value over "123456789", fed whole,
// in pieces and byte by byte; a row without a check value here fails.
TEST(Checksums, CatalogueCheckValues) {
    struct Case {
        const char* name;
        uint64_t check;
        unsigned width;
    };
    const Case cases[] = {
        {"crc32", 0xCBF43926, 4},
        {"crc32c", 0xE3069283, 4},
        {"crc32-mpeg2", 0x0376E6E7, 4},
        {"crc16-ccitt", 0x29B1, 2},
        {"crc16-xmodem", 0x31C3, 2},
        {"crc16-modbus", 0x4B37, 2},
        {"sum8", 0x23, 1},
        {"crc8", 0xF4, 1},
        {"crc8-maxim", 0xA1, 1},
        {"crc8-autosar", 0xDF, 1},
        {"crc16-arc", 0xBB3D, 2},
        {"crc16-kermit", 0x2189, 2},
        {"crc16-usb", 0xB4C8, 2},
        {"crc16-x25", 0x906E, 2},
        {"crc16-aug-ccitt", 0xE5CC, 2},
        {"crc16-umts", 0xFEE8, 2},
        {"crc16-maxim", 0x44C2, 2},
        {"crc24-openpgp", 0x21CF02, 3},
        {"crc32-bzip2", 0xFC891918, 4},
        {"crc32-jamcrc", 0x340BC6D9, 4},
        {"crc32-posix", 0x765E7680, 4},
        {"crc32-autosar", 0x1697D06A, 4},
        {"crc64-xz", 0x995DC9BBDF1939FA, 8},
        {"crc64-ecma", 0x6C40DF5F0B497347, 8},
        {"crc64-we", 0x62EC59E3F1A4F00A, 8},
        // Little-endian words, the last one "9" and a zero byte: 0x3231 + ... + 0x0039.
        {"sum16", 0xD509, 2},
        {"sum16-neg", 0x2AF7, 2},
        {"sum32", 0x6C6A689F, 4},
        {"sum32-neg", 0x93959761, 4},
    };
    std::vector<std::string_view> checked;
    for (const Case& c : cases) {
        const auto kind = ChecksumByName(c.name);
        ASSERT_TRUE(kind) << c.name;
        checked.push_back(c.name);
        EXPECT_EQ(ChecksumName(*kind), c.name);
        EXPECT_EQ(ChecksumWidth(*kind), c.width) << c.name;
        for (size_t piece : {9, 4, 1})
            EXPECT_EQ(ValueOf(Checksum(*kind), CheckText(), 9, piece), c.check)
                << c.name << " in pieces of " << piece;
        // A catalogue CRC is its parameters: the same value by them.
        if (const auto crc = CatalogueCrc(*kind)) {
            EXPECT_EQ(ValueOf(Checksum(*crc), CheckText(), 9, 9), c.check) << c.name;
            EXPECT_EQ(BitwiseCrc(*crc, CheckText(), 9), c.check) << c.name;
            EXPECT_EQ(CrcWidthBytes(*crc), c.width) << c.name;
        }
    }
    EXPECT_EQ(checked.size() + 1, ChecksumNames().size()) << "every row but stm32crc";
    for (std::string_view name : ChecksumNames()) {
        EXPECT_TRUE(name == "stm32crc" || std::ranges::find(checked, name) != checked.end())
            << name << " has no check value";
    }
    // Other names of a row give the row.
    EXPECT_EQ(ChecksumByName("crc16-ccitt-false"), ChecksumKind::Crc16Ccitt);
    EXPECT_EQ(ChecksumByName("crc16-ibm-3740"), ChecksumKind::Crc16Ccitt);
    EXPECT_EQ(ChecksumByName("crc32-cksum"), ChecksumKind::Crc32Posix);
    EXPECT_FALSE(ChecksumByName("crc"));
    EXPECT_FALSE(ChecksumByName("crc16"));
}

// The table-driven engine against the bit-by-bit model over widths 8 to 64, each reflection
// and odd parameters, on bytes that look random.
TEST(Checksums, ParametersAgreeWithTheBitwiseModel) {
    const testfiles::Bytes data = testfiles::Random(777, 37);
    std::mt19937_64 generator(11);
    for (unsigned width = 8; width <= 64; ++width) {
        const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
        for (int reflection = 0; reflection < 4; ++reflection) {
            const CrcParameters crc{width,
                                    (generator() & mask) | 1,
                                    generator() & mask,
                                    (reflection & 1) != 0,
                                    (reflection & 2) != 0,
                                    generator() & mask};
            const uint64_t expected = BitwiseCrc(crc, data.data(), data.size());
            EXPECT_EQ(ValueOf(Checksum(crc), data.data(), data.size(), 100), expected)
                << CrcParametersText(crc);
        }
    }
}

// The sums: words in either byte order, a last odd byte as if a zero byte completed its word
// (as srec_cat's -checksum filters), plain or two's complement.
TEST(Checksums, SumsOfWords) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0xFF, 0xFF};
    struct Case {
        const char* name;
        bool bigEndian;
        size_t size;
        uint64_t value;
    };
    const Case cases[] = {
        {"sum16", false, 4, 0x0604},     {"sum16", true, 4, 0x0406},
        {"sum16", false, 5, 0x0609},     {"sum16", true, 5, 0x0906},
        {"sum16-neg", false, 5, 0xF9F7}, {"sum16", false, 7, 0x0608}, // 0x0604 + 0xFF05 + 0x00FF
        {"sum32", false, 5, 0x04030206}, {"sum32", true, 5, 0x06020304},
        {"sum32", true, 7, 0x07020204},  {"sum32-neg", true, 7, 0xF8FDFDFC},
        {"sum8", false, 7, 0xF3},
    };
    for (const Case& c : cases) {
        const ChecksumKind kind = *ChecksumByName(c.name);
        for (size_t piece : {c.size, size_t{3}, size_t{1}})
            EXPECT_EQ(ValueOf(Checksum(kind, c.bigEndian), bytes, c.size, piece), c.value)
                << c.name << (c.bigEndian ? " big-endian, " : ", ") << c.size << " bytes";
    }
}

// What ParseCrcParameters reads, what it refuses (naming the word), and its text read back.
TEST(Checksums, CrcParameterWords) {
    CrcParameters crc;
    ASSERT_FALSE(ParseCrcParameters("refout=true,width=16,poly=0x8005,refin=true", crc));
    EXPECT_EQ(crc, (CrcParameters{16, 0x8005, 0, true, true, 0}));
    EXPECT_EQ(CrcParametersText(crc),
              "crc:width=16,poly=0x8005,init=0x0000,refin=true,refout=true,xorout=0x0000");
    CrcParameters again;
    ASSERT_FALSE(ParseCrcParameters(CrcParametersText(crc).substr(4), again));
    EXPECT_EQ(again, crc);
    ASSERT_FALSE(ParseCrcParameters("width=64,poly=0x42F0E1EBA9EA3693,init=18446744073709551615,"
                                    "refin=true,refout=true,xorout=0xFFFFFFFFFFFFFFFF",
                                    crc));
    EXPECT_EQ(crc, *CatalogueCrc(ChecksumKind::Crc64Xz));

    struct Refusal {
        const char* text;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"width=16", "needs width= and poly="},
        {"poly=0x1021", "needs width= and poly="},
        {"width=16,poly=0x1021,wdith=3", "unknown CRC parameter 'wdith=3'"},
        {"width=16,poly", "unknown CRC parameter 'poly'"},
        {"width=16,poly=0x1021,poly=0x1021", "'poly' given twice"},
        {"width=7,poly=0x3", "bad 'width=7': the width is 8 to 64 bits"},
        {"width=65,poly=0x3", "bad 'width=65'"},
        {"width=16,poly=0x11021", "bad 'poly=0x11021': wider than 16 bits"},
        {"width=16,poly=0", "bad 'poly=0': the polynomial needs at least one bit"},
        {"width=16,poly=0x1021,init=FFFF", "bad 'init=FFFF': a number"},
        {"width=16,poly=0x1021,refin=yes", "bad 'refin=yes': refin takes true or false"},
        {"width=8,poly=0x07,xorout=0x100", "bad 'xorout=0x100': wider than 8 bits"},
        {"width=64,poly=0x1,init=0x10000000000000000", "bad 'init=0x10000000000000000'"},
    };
    for (const Refusal& r : refusals) {
        CrcParameters kept{8, 7, 0, false, false, 0};
        const auto reason = ParseCrcParameters(r.text, kept);
        ASSERT_TRUE(reason) << r.text;
        EXPECT_NE(reason->find(r.reason), std::string::npos) << *reason;
        EXPECT_EQ(kept, (CrcParameters{8, 7, 0, false, false, 0})) << "a refusal changes nothing";
    }
}

// python3-crcmod computes the same CRCs, by the catalogue and by parameters (its model reflects
// input and output together and takes widths of whole bytes but 40, 48 and 56 bits).
TEST(Checksums, CrcmodAgrees) {
    SKIP_ON_WINDOWS("python3-crcmod runs as an oracle");
    std::string python;
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
        if (testfiles::Run(std::string(candidate) + " -c 'import crcmod' 2>/dev/null") == 0) {
            python = candidate;
            break;
        }
    }
    if (python.empty())
        GTEST_SKIP() << "python3-crcmod is not installed";
    std::vector<CrcParameters> models;
    for (std::string_view name : ChecksumNames()) {
        if (const auto crc = CatalogueCrc(*ChecksumByName(name)); crc && crc->refin == crc->refout)
            models.push_back(*crc);
    }
    std::mt19937_64 generator(5);
    for (unsigned width : {8u, 16u, 24u, 32u, 64u}) {
        const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
        for (bool reflected : {false, true})
            models.push_back({width, (generator() & mask) | 1, generator() & mask, reflected,
                              reflected, generator() & mask});
    }
    testfiles::TempDir dir;
    const testfiles::Bytes data = testfiles::Random(4099, 8);
    testfiles::WriteFile(dir / "data.bin", data);
    std::string lines, expected;
    for (const CrcParameters& crc : models) {
        lines += std::to_string(crc.width) + " " + std::to_string(crc.poly) + " " +
                 std::to_string(crc.init) + " " + (crc.refin ? "1" : "0") + " " +
                 std::to_string(crc.xorout) + "\n";
        expected += std::to_string(ValueOf(Checksum(crc), data.data(), data.size(), 1000)) + "\n";
    }
    testfiles::WriteText(dir / "models.txt", lines);
    // crcmod's initial value is the register's, reflected with the input, XORed with xorout.
    testfiles::WriteText(dir / "crc_oracle.py",
                         "import crcmod, sys\n"
                         "data = open(sys.argv[1], 'rb').read()\n"
                         "for line in open(sys.argv[2]):\n"
                         "    w, poly, init, rev, xorout = map(int, line.split())\n"
                         "    if rev:\n"
                         "        init = int(format(init, '0%db' % w)[::-1], 2)\n"
                         "    f = crcmod.mkCrcFun(poly | 1 << w, initCrc=init ^ xorout,\n"
                         "                        rev=bool(rev), xorOut=xorout)\n"
                         "    print(f(data))\n");
    ASSERT_EQ(testfiles::Run("cd '" + dir.path().string() + "' && " + python +
                             " crc_oracle.py data.bin models.txt >crcmod.txt"),
              0);
    EXPECT_EQ(testfiles::ReadText(dir / "crcmod.txt"), expected) << lines;
}

} // namespace
