// Bad inputs and requests of convert and merge: each gets one clear line on standard error
// naming the file (and line) or the option, exit status 1, and leaves the destination as it was
// with no temporary file beside it.
#include "cli_driver.h"
#include "cli_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfiles::TempDir;

TEST(ImageFailures, DestinationUntouched) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {"S-record checksum",
         {"convert", "bad-checksum.s19", "out.bin"},
         "morvane-cli: bad-checksum.s19:2: Error: The supplied S-record file is invalid. (checksum "
         "is E8, the record needs 0E)\n"},
        {"count mismatch",
         {"convert", "bad-count.s19", "out.bin"},
         "morvane-cli: bad-count.s19:2: Error: The supplied S-record file is invalid. "
         "(count record says 2 data records, the file has 1)\n"},
        {"odd digits",
         {"convert", "odd.s19", "out.bin"},
         "morvane-cli: odd.s19:1: Error: The supplied S-record file is invalid. (odd number of hex "
         "digits)\n"},
        {"HEX record",
         {"convert", "bad.hex", "out.bin"},
         "morvane-cli: bad.hex:1: Error: The supplied HEX file is invalid. (checksum F3, expected "
         "F2)\n"},
        {"info on a bad S-record",
         {"info", "bad-checksum.s19"},
         "morvane-cli: bad-checksum.s19:2: Error: The supplied S-record file is invalid. (checksum "
         "is E8, the record needs 0E)\n"},
        {"@ADDR on HEX",
         {"convert", "bad.hex@0x100", "out.bin"},
         "morvane-cli: bad.hex: Error: Input parameter is invalid. (an Intel HEX file holds its "
         "own addresses: @ADDR places BIN inputs only)\n"},
        {"overlap",
         {"merge", "out.bin", "small.bin@0x100", "odd.bin@0x110"},
         "morvane-cli: odd.bin: overlaps small.bin at 0x00000110-0x00000114 (--overlap first or "
         "last decides)\n"},
        {"crop outside the data",
         {"convert", "small.bin@0x100", "out.bin", "--crop", "0x1000-0x2000"},
         "morvane-cli: --crop 0x00001000-0x00002000: the range holds no data\n"},
        {"checksum inside its range",
         {"convert", "small.bin@0", "out.bin", "--checksum", "crc32:0-0x14@0x10"},
         "morvane-cli: --checksum crc32:0-0x14@0x10: the checksum at 0x00000010-0x00000014 lies "
         "inside the range it covers\n"},
        {"checksum over a gap",
         {"merge", "out.bin", "small.bin@0", "two.bin@0x20", "--checksum",
          "crc16-xmodem:0-0x22@0x30"},
         "morvane-cli: --checksum crc16-xmodem:0-0x22@0x30: the range 0x00000000-0x00000022 has "
         "addresses without data: fill them with --fill\n"},
        {"STM32 words",
         {"convert", "odd.bin@0", "out.bin", "--checksum", "stm32crc:0-7@8"},
         "morvane-cli: --checksum stm32crc:0-7@8: the range must be a whole number of 32-bit "
         "words\n"},
        {"BIN without an address",
         {"convert", "small.bin", "out.bin"},
         "morvane-cli: small.bin: Error: Input parameter is invalid. (read as BIN, it needs an "
         "address: give IN@ADDR or --base ADDR)\n"},
        {"width too small",
         {"convert", "small.bin@0x10000", "out.bin", "--to", "srec", "--srec-address-bytes", "2"},
         "morvane-cli: out.bin: Error: The address exceeds the 4G addressing limitation. (address "
         "0x00010013 does not fit S-records of 2 address bytes)\n"},
        {"--from hex on text without a record",
         {"convert", "small.bin", "out.bin", "--from", "hex"},
         "morvane-cli: small.bin: Error: The supplied HEX file is invalid. (no record at all)\n"},
        {"--from elf on a HEX file",
         {"convert", "gaps.hex", "out.bin", "--from", "elf"},
         "morvane-cli: gaps.hex: Error: The supplied ELF/AXF file is invalid. (no ELF magic "
         "number)\n"},
        {"--from bin without an address",
         {"convert", "gaps.hex", "out.bin", "--from", "bin"},
         "morvane-cli: gaps.hex: Error: Input parameter is invalid. (read as BIN, it needs an "
         "address: give IN@ADDR or --base ADDR)\n"},
        {"output is an input",
         {"merge", "out.bin", "small.bin@0", "out.bin@0x100"},
         "morvane-cli: out.bin: is also an input: write the output to another file\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        clitest::WriteInputs(dir);
        testfiles::WriteText(dir / "bad-checksum.s19", "S0030000FC\nS1070000A1B2C3D4E8\n");
        testfiles::WriteText(dir / "bad-count.s19", "S1070000A1B2C3D40E\nS5030002FA\n");
        testfiles::WriteText(dir / "odd.s19", "S1070000A1B2C3D40\n");
        testfiles::WriteText(dir / "out.bin", "old");
        const std::vector<std::string> before = clitest::FileNames(dir);
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.err, c.message) << c.name;
        EXPECT_EQ(testfiles::ReadText(dir / "out.bin"), "old") << c.name;
        EXPECT_EQ(clitest::FileNames(dir), before) << c.name;
    }
}

TEST(ImageFailures, WrongUsage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const Case cases[] = {
        {{"convert", "a.bin@0", "out.img"}, "can't tell the output format from 'out.img'"},
        {{"convert", "a.bin@0", "out.bin", "--crop", "0x200-0x100"}, "bad range in '--crop"},
        {{"convert", "a.bin@0", "out.bin", "--crop", "0x0100-0x0200x"}, "bad range"},
        {{"convert", "a.bin@0", "out.bin", "--fill", "256"}, "bad byte"},
        {{"convert", "a.bin@0", "out.bin", "--fill-range", "0-16"}, "--fill-range needs --fill"},
        {{"convert", "a.bin@0", "out.hex", "--record-length", "0"}, "1 to 255"},
        {{"convert", "a.bin@0", "out.srec", "--srec-address-bytes", "5"}, "2, 3 or 4"},
        // Each option against the output's format, with the range that format takes.
        {{"convert", "a.bin@0", "out.srec", "--record-length", "255"}, "1 to 250 for S-records"},
        {{"convert", "a.bin@0", "out.srec", "--record-length", "252", "--srec-address-bytes", "3"},
         "1 to 251 for S-records of 3 address bytes"},
        {{"convert", "a.bin@0", "out.hex", "--record-length", "256"}, "1 to 255"},
        {{"convert", "a.bin@0", "out.bin", "--record-length", "16"}, "not to BIN"},
        {{"convert", "a.bin@0", "out.hex", "--srec-address-bytes", "2"}, "S-record outputs only"},
        {{"convert", "a.bin@0", "out.hex", "--max-bin-size", "1M"}, "BIN outputs only"},
        {{"convert", "a.bin@0", "out.bin", "--max-bin-size", "5G"}, "1 to 4G"},
        {{"merge", "out.bin", "a.bin@0", "--max-bin-size", "0"}, "1 to 4G"},
        {{"convert", "a.bin@0", "out.bin", "--checksum", "crc64:0-4@8"}, "bad checksum"},
        {{"convert", "a.bin@0", "out.bin", "--overlap", "last"}, "unknown option '--overlap'"},
        {{"merge", "out.bin"}, "OUT and at least one IN are needed"},
        {{"merge", "out.bin", "a.bin@0", "--overlap", "middle"}, "error, first or last"},
        {{"convert", "a.bin@0", "out.bin", "--base", "012"}, "bad address"},
        {{"convert", "a.bin@0", "out.bin", "--from", "ihex"}, "--from takes bin, hex, srec or elf"},
        {{"merge", "out.bin", "a.bin@0", "--from"}, "--from needs a format"},
        {{"info", "a.bin", "--from", "bin"}, "--from takes elf, hex or srec"},
        {{"hex2bin", "a.hex", "out.bin", "--from", "hex"}, "unknown option '--from'"},

    };
    for (const Case& c : cases) {
        TempDir dir;
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.reason;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        EXPECT_TRUE(clitest::FileNames(dir).empty()) << c.reason;
    }
}

} // namespace
