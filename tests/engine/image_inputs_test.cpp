// What an image input is read as: told by its content (comment lines before the first record
// included), or named by its format where the content would mislead.
#include "formats/elf/elf_definitions.h"
#include "image/image_inputs.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testfiles::Bytes;
using testfiles::TempDir;

const std::string kRecord = ":0400000001020304F2";

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

TEST(FormatOfContent, TellsTheFormatByTheFirstRecordLine) {
    const struct {
        const char* what;
        std::string content;
        ImageFormat format;
    } cases[] = {
        {"HEX", kRecord + "\r\n", ImageFormat::Hex},
        {"HEX after blank lines", "\r\n \t\n" + kRecord + "\n", ImageFormat::Hex},
        {"HEX after a comment line", "; made by the build\r\n" + kRecord + "\r\n",
         ImageFormat::Hex},
        {"HEX after comments and a byte-order mark",
         "\xEF\xBB\xBF# one\n\n# two\n" + kRecord + "\n", ImageFormat::Hex},
        {"S-records", "S00600004844521B\nS1070000A1B2C3D4E8\n", ImageFormat::Srec},
        {"S-records in lower case after a comment", "-- image\ns1070000a1b2c3d4e8\n",
         ImageFormat::Srec},
        {"a comment that starts with S", "Some words\n" + kRecord + "\n", ImageFormat::Hex},
        {"ELF", std::string(ELFMAG) + "\x01\x01\x01", ImageFormat::Elf},
        {"empty", "", ImageFormat::Bin},
        {"text without a record", "just words\nand more\n", ImageFormat::Bin},
        // Whatever comes before the first record line is a comment: any bytes, any length.
        {"binary before a record line", std::string("\x80\x01\x02\n", 4) + kRecord + "\n",
         ImageFormat::Hex},
        {"a zero byte inside the comment", std::string("; a\0b\n", 6) + kRecord + "\n",
         ImageFormat::Hex},
        {"a comment in UTF-8", "; Überprüft – 版本 3\n" + kRecord + "\n", ImageFormat::Hex},
        {"8 KiB of comment lines", Repeated("# fifteen chars\n", 512) + kRecord, ImageFormat::Hex},
        {"a comment longer than a line piece", std::string(5000, 'x') + "\n" + kRecord,
         ImageFormat::Hex},
        // The strict reader refuses these with their line rather than read the file as BIN.
        {"an indented record", "  " + kRecord + "\n", ImageFormat::Hex},
        {"a record after other text", "data " + kRecord + "\n", ImageFormat::Hex},
        {"a time in a comment is no record", "# built 12:30:00\n", ImageFormat::Bin},
        {"S-records ending in a DOS end-of-file", "S1070000A1B2C3D4E8\n\x1A", ImageFormat::Srec},
        // A record line has a record's shape: binary data that holds ':' or "S1" is no record.
        {"a BIN image that starts with a colon", std::string(":\x00\xFF\x10", 4), ImageFormat::Bin},
        {"binary with a line that starts with S1", std::string("\x01\nS1\x02\x03\n", 7),
         ImageFormat::Bin},
        {"TI-TXT", "@1000\r\n01 02\r\nq\r\n", ImageFormat::TiTxt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        testfiles::WriteText(dir / "input", c.content);
        EXPECT_EQ(FormatOfContent(dir / "input"), c.format) << c.what;
    }
}

TEST(ReadImageInput, ReadsTheNamedFormatWhateverTheContent) {
    TempDir dir;
    // A BIN image whose first bytes read as a HEX record line.
    const Bytes colon = {':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'F', '\n', 0x00, 0xFF};
    testfiles::WriteFile(dir / "colon.bin", colon);
    MemoryImage image;
    ResultDetail detail;
    const ImageInput asBin{dir / "colon.bin", 0x08000000, ImageFormat::Bin};
    ASSERT_EQ(ReadImageInput(asBin, {}, image, kNoStop, &detail), CONV_OK) << detail.reason;
    ASSERT_EQ(image.ranges().size(), 1u);
    EXPECT_EQ(image.lowest(), 0x08000000u);
    EXPECT_TRUE(std::equal(colon.begin(), colon.end(), image.ranges()[0].bytes.begin(),
                           image.ranges()[0].bytes.end()));

    // Told by its content it is a HEX file, which takes no @ADDR.
    MemoryImage sniffed;
    const ImageInput told{dir / "colon.bin", 0x08000000, std::nullopt};
    EXPECT_EQ(ReadImageInput(told, {}, sniffed, kNoStop, &detail), CONV_ERR_BAD_PARAM);
    EXPECT_TRUE(sniffed.empty());

    // A HEX file named as such reads past its comment line.
    testfiles::WriteText(dir / "fw.hex", "; comment\n" + kRecord + "\n:00000001FF\n");
    for (const std::optional<ImageFormat> format :
         {std::optional(ImageFormat::Hex), std::optional<ImageFormat>()}) {
        MemoryImage hex;
        ASSERT_EQ(ReadImageInput({dir / "fw.hex", std::nullopt, format},
                                 {0x20000000, std::nullopt, false, {}}, hex, kNoStop, &detail),
                  CONV_OK)
            << detail.reason;
        ASSERT_EQ(hex.ranges().size(), 1u);
        EXPECT_EQ(hex.lowest(), 0u);
        EXPECT_EQ(hex.byteCount(), 4u);
    }

    // Text without a record, named HEX, is refused rather than read as nothing.
    testfiles::WriteText(dir / "words.txt", "no records here\n");
    MemoryImage none;
    EXPECT_EQ(ReadImageInput({dir / "words.txt", std::nullopt, ImageFormat::Hex}, {}, none, kNoStop,
                             &detail),
              CONV_ERR_HEX_INVALID);
    EXPECT_EQ(detail.reason, "no record at all");
}

} // namespace
