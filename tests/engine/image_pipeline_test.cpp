// The image pipeline polls the stop flag its caller passes: a raised flag stops the reading of
// the inputs and the writing of every output format before any byte is written, and the flag
// stays as the caller left it.
#include "image/image_pipeline.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testfiles::TempDir;

TEST(ImagePipeline, ARaisedStopFlagStopsReadingAndWriting) {
    TempDir dir;
    testfiles::WriteFile(dir / "a.bin", testfiles::Bytes(100, 0x5A));
    testfiles::WriteText(dir / "b.hex", ":0400000001020304F2\n:00000001FF\n");
    testfiles::WriteText(dir / "c.s19", "S1070000A1B2C3D4E8\n");
    const std::atomic<bool> stop{true};
    for (const std::string input : {"a.bin", "b.hex", "c.s19"}) {
        ImageRecipe recipe;
        recipe.inputs = {{dir / input, std::nullopt, std::nullopt}};
        recipe.base = 0x100;
        MemoryImage image;
        const ImageOutcome built = BuildImage(recipe, image, stop);
        EXPECT_EQ(built.code, CONV_ERR_STOPPED) << input;
        EXPECT_EQ(built.subject, dir / input);
        EXPECT_TRUE(image.empty()) << input;
        EXPECT_TRUE(stop) << "the pipeline left the caller's flag as it was";
    }

    ImageRecipe recipe;
    recipe.inputs = {{dir / "a.bin", 0x100, std::nullopt}};
    MemoryImage image;
    ASSERT_TRUE(BuildImage(recipe, image, kNoStop).succeeded());
    for (const ImageFormat format : {ImageFormat::Bin, ImageFormat::Hex, ImageFormat::Srec}) {
        recipe.to = format;
        FILE* dest = std::fopen((dir / "out").c_str(), "wb");
        const ImageOutcome written = WriteImage(recipe, image, dest, stop);
        std::fclose(dest);
        EXPECT_EQ(written.code, CONV_ERR_STOPPED) << static_cast<int>(format);
        EXPECT_TRUE(testfiles::ReadFile(dir / "out").empty()) << static_cast<int>(format);
    }
}

} // namespace

namespace {

// Edits go over every input before the crop and the fill; lengths are stored next, then the
// checksums, which see both: a CRC by parameters over a header holding an edit and a length.
TEST(ImagePipeline, EditsThenLengthsThenChecksums) {
    TempDir dir;
    testfiles::WriteFile(dir / "a.bin", testfiles::Bytes(0x40, 0x11));
    testfiles::WriteFile(dir / "b.bin", testfiles::Bytes(0x10, 0x22));
    ImageRecipe recipe;
    recipe.inputs = {{dir / "a.bin", 0x1000, std::nullopt}, {dir / "b.bin", 0x1060, std::nullopt}};
    recipe.edits = {{0x103E, {0xA1, 0xA2, 0xA3, 0xA4}}, // across the end of a.bin into the gap
                    {0x103F, {0xB2}},                   // a later edit wins
                    {0x2000, {0xEE}}};                  // cut by the crop
    recipe.crop = {AddressSpan{0x1000, 0x1080}};
    recipe.fill = 0xFF;
    recipe.lengths = {{"0x1000-0x1080@0x1000:8:be", {0x1000, 0x1080}, 0x1000, 8, true},
                      {"len", {0x1000, 0x1071}, 0x1008, 3, false}};
    ChecksumRequest crc;
    crc.text = "crc";
    crc.kind = ChecksumKind::Crc;
    crc.crc = {12, 0x80F, 0xABC, true, false, 0x123};
    crc.range = {0x1000, 0x107E};
    crc.address = 0x107E;
    crc.bigEndian = true;
    recipe.checksums = {crc};
    MemoryImage image;
    ASSERT_TRUE(BuildImage(recipe, image, kNoStop).succeeded());

    testfiles::Bytes expected(0x80, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x40, 0x11);
    std::fill(expected.begin() + 0x60, expected.begin() + 0x70, 0x22);
    const uint8_t edited[] = {0xA1, 0xB2, 0xA3, 0xA4};
    std::copy(std::begin(edited), std::end(edited), expected.begin() + 0x3E);
    const uint8_t lengths[] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x71, 0, 0};
    std::copy(std::begin(lengths), std::end(lengths), expected.begin());
    Checksum checksum(crc.crc);
    checksum.Update(expected.data(), 0x7E);
    const uint64_t value = checksum.Value();
    expected[0x7E] = static_cast<uint8_t>(value >> 8);
    expected[0x7F] = static_cast<uint8_t>(value);
    EXPECT_EQ(image.lowest(), 0x1000u);
    EXPECT_EQ(image.end(), 0x1080u);
    ASSERT_TRUE(image.Covers({0x1000, 0x1080}));
    testfiles::Bytes built;
    image.Visit({0x1000, 0x1080}, [&built](const uint8_t* bytes, size_t size) {
        built.insert(built.end(), bytes, bytes + size);
    });
    EXPECT_EQ(built, expected);
}

} // namespace
