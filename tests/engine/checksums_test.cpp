// The checksums against the catalogue's check values over "123456789", fed whole and in pieces.
#include "image/checksums.h"

#include <gtest/gtest.h>

#include <cstring>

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
