// HEX files checked against tools written elsewhere: binutils objcopy and SRecord srec_cat.
#include "hex_fixtures.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using hexfixtures::ConvertBin;
using hexfixtures::ConvertHex;
using testfiles::Bytes;
using testfiles::Random;

// The shell's `command -v` exits with 0 only if it finds the name; its output is dropped to keep
// the test log short.
bool HaveTool(const char* name) {
    return testfiles::Run(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// What objcopy makes of a HEX file: the bytes from its lowest address, gaps filled with 0xFF.
Bytes ObjcopyImage(const testfiles::TempDir& dir, const std::string& hex) {
    testfiles::WriteText(dir / "oracle.hex", hex);
    // The fill has to be the byte Hex2Bin puts in gaps, or images with more than one block would
    // differ there. The quotes keep a path with spaces in one piece.
    const std::string command = "objcopy -I ihex -O binary --gap-fill 0xFF '" +
                                (dir / "oracle.hex") + "' '" + (dir / "oracle.bin") + "'";
    EXPECT_EQ(testfiles::Run(command), 0) << command;
    return testfiles::ReadFile(dir / "oracle.bin");
}

// A skip in SetUp keeps the test body from running, so the tests need no check of their own. Each
// test gets a new fixture and with it its own directory.
class HexOracle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("objcopy") || !HaveTool("srec_cat"))
            GTEST_SKIP() << "objcopy and srec_cat (binutils, srecord) are needed";
    }
    testfiles::TempDir dir_;
};

TEST_F(HexOracle, ObjcopyReadsBackWhatBin2HexWrites) {
    // The sizes stand around 16 and past 64 KiB, and most bases lie just below a 64 KiB boundary:
    // at 0x0800FFF8 the ninth byte is already in the next window. The largest size at the highest
    // base ends at 0xFFFC0001 + 200003 = 0xFFFF0D44, still within 32 bits.
    const size_t sizes[] = {1, 15, 16, 17, 255, 4099, 70000, 200003};
    const uint32_t bases[] = {0, 0x0800FFF8, 0x1234FFF3, 0x2000FFFF, 0xFFFC0001};
    uint32_t seed = 1;
    for (uint32_t base : bases) {
        for (size_t size : sizes) {
            const Bytes source = Random(size, seed++);
            const auto out = ConvertBin(source, base);
            ASSERT_EQ(out.rc, CONV_OK);
            // The binary starts at the lowest address in the file, so it equals the source
            // whatever the base.
            EXPECT_EQ(ObjcopyImage(dir_, out.hex), source) << size << " bytes at " << Hex(base);
        }
    }
}

struct Producer {
    const char* what;
    std::string command; // IN is the source BIN file, OUT the HEX file it writes
};

TEST_F(HexOracle, Hex2BinMatchesObjcopyOnFilesOfOtherWriters) {
    // With 70001 bytes the block crosses a 64 KiB boundary wherever it starts. At 0x1FFF0 it ends
    // at 0x31161, within the 1 MiB that segment records can address.
    testfiles::WriteFile(dir_ / "a.bin", Random(70001, 7));
    testfiles::WriteFile(dir_ / "b.bin", Random(333, 8));
    const std::string a = "'" + (dir_ / "a.bin") + "'";
    const std::string b = "'" + (dir_ / "b.bin") + "'";
    const std::string out = "'" + (dir_ / "other.hex") + "'";
    const Producer producers[] = {
        {"objcopy, start address",
         "objcopy -I binary -O ihex --change-addresses 0x0800FFF3 --set-start 0x08000101 " + a +
             " " + out},
        {"srec_cat, 32-byte records, LF",
         "srec_cat " + a + " -binary -offset 0x0800FFF3 -o " + out + " -intel"},
        {"srec_cat, 255-byte records, start address",
         "srec_cat " + a + " -binary -offset 0x2000FF01 -o " + out +
             " -intel -output_block_size=255 -execution-start-address=0x20000101"},
        {"srec_cat, 7-byte records",
         "srec_cat " + a + " -binary -offset 0x1FFF9 -o " + out + " -intel -output_block_size=7"},
        {"srec_cat, segment addressing (types 02 and 03)",
         "srec_cat " + a + " -binary -offset 0x1FFF0 -o " + out +
             " -intel -address-length=3 -execution-start-address=0x1234"},
        {"srec_cat, two blocks with a gap", "srec_cat " + a + " -binary -offset 0x08000000 " + b +
                                                " -binary -offset 0x08020010 -o " + out +
                                                " -intel"},
    };
    for (const Producer& p : producers) {
        // Every producer writes the same other.hex, so a failed command must end the test before
        // the file of the one before it is read again.
        ASSERT_EQ(testfiles::Run(p.command), 0) << p.command;
        const std::string hex = testfiles::ReadText(dir_ / "other.hex");
        const auto ours = ConvertHex(hex);
        EXPECT_EQ(ours.rc, CONV_OK) << p.what;
        const Bytes theirs = ObjcopyImage(dir_, hex);
        // Two empty results would compare as equal below.
        EXPECT_FALSE(theirs.empty()) << p.what;
        EXPECT_EQ(ours.bin, theirs) << p.what;
    }
}

TEST_F(HexOracle, Hex2BinMatchesObjcopyOnBlocksOutOfAddressOrder) {
    // srec_cat sorts what it writes, so two of its files are joined with the higher block first.
    testfiles::WriteFile(dir_ / "a.bin", Random(5000, 9));
    testfiles::WriteFile(dir_ / "b.bin", Random(333, 10));
    ASSERT_EQ(testfiles::Run("srec_cat '" + (dir_ / "b.bin") + "' -binary -offset 0x08030000 -o '" +
                             (dir_ / "high.hex") + "' -intel"),
              0);
    ASSERT_EQ(testfiles::Run("srec_cat '" + (dir_ / "a.bin") + "' -binary -offset 0x08000000 -o '" +
                             (dir_ / "low.hex") + "' -intel"),
              0);
    std::string high = testfiles::ReadText(dir_ / "high.hex");
    // Reading ends at the first end record, so the one closing the high block has to go, or the
    // low block would never be read. The low file keeps its own, which ends the joined text.
    high.erase(high.find(":00000001FF"));
    const std::string hex = high + testfiles::ReadText(dir_ / "low.hex");
    const auto ours = ConvertHex(hex);
    EXPECT_EQ(ours.rc, CONV_OK);
    // The image runs from 0x08000000 to the end of the high block at 0x08030000 + 333, though the
    // low block fills only its first 5000 bytes; the rest up to the high block is gap.
    EXPECT_EQ(ours.bin.size(), 0x30000u + 333);
    EXPECT_EQ(ours.bin, ObjcopyImage(dir_, hex));
}

} // namespace
