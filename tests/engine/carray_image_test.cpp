// C arrays: gcc compiles what the writer writes into a program that writes the bytes back out,
// with each array's address and length, in the byte order asked for; the refusals leave the
// stream empty.
#include "formats/carray/carray_image.h"
#include "no_stop.h"
#include "section_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using testfiles::Random;

// One image to round-trip: the sections are address and bytes pairs, and the options are listed as
// element width in bytes, big-endian, array name and const.
struct OracleCase {
    const char* what;
    Sections sections;
    CArrayOptions options;
};

// Each range here starts and ends on a multiple of its case's element width, since the writer
// refuses others: 66 bytes make 33 16-bit elements. The range at 0xFFFFFF00 holds 256 bytes and so
// ends exactly at 4 GiB, the last place data may reach. Each first range fills at least one row of
// 16 elements, which the row check in the test relies on.
std::vector<OracleCase> OracleCases() {
    return {
        {"bytes, one range", {{0x08000000, Random(1000, 1)}}, {1, false, "image", false}},
        {"bytes, several ranges, const",
         {{0x0, Random(17, 2)}, {0x100, Random(1, 3)}, {0xFFFFFF00, Random(256, 4)}},
         {1, false, "fw", true}},
        {"16-bit little-endian", {{0x20000000, Random(66, 5)}}, {2, false, "rom", false}},
        {"16-bit big-endian, two ranges",
         {{0x1000, Random(32, 6)}, {0x2002, Random(6, 7)}},
         {2, true, "rom", true}},
        {"32-bit little-endian, two ranges",
         {{0x08000000, Random(4096, 8)}, {0x08010000, Random(68, 9)}},
         {4, false, "_boot1", false}},
        {"32-bit big-endian", {{0x400, Random(260, 10)}}, {4, true, "app", true}},
        {"a name of 300 characters, two ranges",
         {{0x0, Random(20, 11)}, {0x40, Random(4, 12)}},
         {1, false, std::string(300, 'n'), false}},
    };
}

// The program that writes, for each array, "ADDRESS LENGTH BYTES" (hexadecimal), the bytes
// taken from the elements' values in the byte order of the case.
std::string Program(const OracleCase& c) {
    // The program includes image.c itself, so sizeof sees whole arrays and gives their element
    // count and width. It brings in only stdio.h, so the uint8_t to uint32_t types have to come
    // from image.c. BIG is set on gcc's command line: a 16-bit element 0x1234 is printed as 1234
    // with BIG=1 (shifts 8, then 0) and as 3412 with BIG=0.
    std::string program =
        "#include <stdio.h>\n#include \"image.c\"\n"
        "static void put(FILE* out, const void* array, size_t count, size_t width,\n"
        "                uint32_t address, uint32_t length) {\n"
        "    fprintf(out, \"%08X %u \", (unsigned)address, (unsigned)length);\n"
        "    for (size_t i = 0; i < count; ++i) {\n"
        "        uint32_t e = width == 1 ? ((const uint8_t*)array)[i]\n"
        "                   : width == 2 ? ((const uint16_t*)array)[i]\n"
        "                                : ((const uint32_t*)array)[i];\n"
        "        for (size_t b = 0; b < width; ++b)\n"
        "            fprintf(out, \"%02X\", (unsigned)(e >> (8 * (BIG ? width - 1 - b : b)) & "
        "0xFF));\n"
        "    }\n"
        "    fprintf(out, \"\\n\");\n"
        "}\n"
        "#define PUT(a) put(out, a, sizeof a / sizeof a[0], sizeof a[0], a##_address, a##_length)\n"
        "int main(void) {\n"
        "    FILE* out = fopen(\"back.txt\", \"w\");\n";
    for (size_t i = 0; i < c.sections.size(); ++i) {
        // A single range gives an array under the plain name; several get an index from 0, so "fw"
        // with three ranges gives fw_0, fw_1 and fw_2. PUT pastes _address and _length onto that
        // name.
        const std::string name =
            c.sections.size() == 1 ? c.options.name : c.options.name + "_" + std::to_string(i);
        program += "    PUT(" + name + ");\n";
    }
    // The exit status carries a failed fclose, so output that could not be flushed fails the run
    // and not just the comparison.
    return program + "    return fclose(out) != 0;\n}\n";
}

// Builds the text straight from the sections, in the format the generated program prints: the byte
// 0x5A at 0x100 gives "00000100 1 5A". The two formats have to change together.
std::string Expected(const Sections& sections) {
    std::string text;
    for (const auto& [address, bytes] : sections) {
        char head[32];
        std::snprintf(head, sizeof head, "%08X %zu ", static_cast<unsigned>(address), bytes.size());
        text += head;
        for (const uint8_t byte : bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", byte);
            text += pair;
        }
        text += '\n';
    }
    return text;
}

// Opening with "w" creates the file even when the writer refuses, so a refusal leaves an empty
// file to measure. It is closed before returning, so callers read everything that was written.
ResultCode WriteFileOf(const std::string& path, const MemoryImage& image,
                       const CArrayOptions& options, ResultDetail* detail = nullptr) {
    FILE* dest = std::fopen(path.c_str(), "w");
    const ResultCode code = WriteCArrayImage(image, dest, options, kNoStop, detail);
    std::fclose(dest);
    return code;
}

TEST(CArrayImage, GccCompilesItIntoAProgramThatWritesTheImageBack) {
    NEED_TOOL("gcc", "gcc");
    for (const OracleCase& c : OracleCases()) {
        SCOPED_TRACE(c.what);
        testfiles::TempDir dir;
        const MemoryImage image = ImageOf(c.sections);
        ASSERT_EQ(WriteFileOf(dir / "image.c", image, c.options), CONV_OK);
        // The size computed beforehand must match the written file to the byte.
        EXPECT_EQ(testfiles::ReadFile(dir / "image.c").size(), CArrayOutputSize(image, c.options));
        testfiles::WriteText(dir / "main.c", Program(c));
        // Strict C: whatever the writer writes compiles without a warning.
        const std::string build = "cd '" + dir.path().string() +
                                  "' && gcc -std=c99 -pedantic -Wall -Wextra -Werror -DBIG=" +
                                  (c.options.bigEndian ? "1" : "0") + " -o back main.c && ./back";
        // The commands are joined with &&, so 0 means that gcc accepted the source and the program
        // ran well. On failure the generated C is shown.
        ASSERT_EQ(testfiles::Run(build), 0) << build << "\n"
                                            << testfiles::ReadText(dir / "image.c");
        EXPECT_EQ(testfiles::ReadText(dir / "back.txt"), Expected(c.sections));
        // const as asked, 16 elements a line.
        const std::string text = testfiles::ReadText(dir / "image.c");
        // The whole file is searched, so without isConst the word may not appear anywhere, the
        // address and length included.
        EXPECT_EQ(text.find("const ") != std::string::npos, c.options.isConst);
        // Finds the first row of elements; the + 1 steps over the newline that the search matched.
        const size_t line = text.find("\n    0x") + 1;
        const size_t lineEnd = text.find('\n', line);
        // Counting commas counts elements only because each one in the row, the last included, is
        // followed by a comma.
        EXPECT_EQ(std::count(text.begin() + line, text.begin() + lineEnd, ','),
                  std::min<size_t>(16, c.sections[0].second.size() / c.options.elementBytes));
    }
}

// What the writer refuses, before it writes anything.
TEST(CArrayImage, RefusesWhatNoArrayHoldsAndWritesNothing) {
    // The reason is only a part of the message that must appear in it.
    struct Case {
        const char* what;
        Sections sections;
        CArrayOptions options;
        ResultCode code;
        const char* reason;
    };
    // The 3-byte and 64-bit cases hold whole elements (6 and 8 bytes), so only the width can be
    // refused. Range ends are exclusive: 8 bytes from 0x1002 end at 0x100A. In the case of a range
    // ending inside a word the first range is good, so all ranges must be checked before the first
    // one is written.
    const Case cases[] = {
        {"3-byte elements", {{0, Random(6, 1)}}, {3}, CONV_ERR_BAD_PARAM, "8, 16 or 32 bits"},
        {"64-bit elements", {{0, Random(8, 1)}}, {8}, CONV_ERR_BAD_PARAM, "8, 16 or 32 bits"},
        {"a name with a digit first",
         {{0, Random(4, 1)}},
         {1, false, "1fw"},
         CONV_ERR_BAD_PARAM,
         "'1fw' is no C identifier"},
        {"a name with a blank",
         {{0, Random(4, 1)}},
         {1, false, "f w"},
         CONV_ERR_BAD_PARAM,
         "no C identifier"},
        {"a range starting inside a word",
         {{0x1002, Random(8, 1)}},
         {4},
         CONV_ERR_BAD_PARAM,
         "the data at 0x00001002-0x0000100A starts inside a 4-byte word"},
        {"a range ending inside a word",
         {{0x1000, Random(8, 1)}, {0x2000, Random(3, 2)}},
         {2},
         CONV_ERR_BAD_PARAM,
         "the data at 0x00002000-0x00002003 ends inside a 2-byte word"},
        {"data past 4 GiB",
         {{0x100000000, Random(4, 1)}},
         {1},
         CONV_ERR_ADDRESS_4G,
         "data at 0x100000000 is past the 32-bit addresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfiles::TempDir dir;
        const MemoryImage image = ImageOf(c.sections);
        ResultDetail detail;
        EXPECT_EQ(WriteFileOf(dir / "image.c", image, c.options, &detail), c.code);
        EXPECT_NE(detail.reason.find(c.reason), std::string::npos) << detail.reason;
        EXPECT_EQ(testfiles::ReadFile(dir / "image.c").size(), 0u);
        // For an image the writer refuses, the computed size is 0, in step with the empty file.
        EXPECT_EQ(CArrayOutputSize(image, c.options), 0u);
    }
}

} // namespace
