// The TI-TXT reader's rules and refusals, the writer's layout, and both checked against SRecord's
// srec_cat.
#include "formats/hex/hex_image.h"
#include "formats/titxt/titxt_image.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using testfiles::Bytes;
using testfiles::Random;

// An image as its sections: touching ranges joined, so that how the reader cut its ranges is no
// part of what it read.
using Sections = std::vector<std::pair<uint64_t, Bytes>>;

// Only the section added last is compared, so joining relies on the ranges coming in address
// order. A range of two bytes at 0xF000 followed by one at 0xF002 gives a single section of three
// bytes, because 0xF000 + 2 is the next address. A range that starts elsewhere opens a section of
// its own.
Sections SectionsOf(const MemoryImage& image) {
    Sections sections;
    for (const ImageRange& range : image.ranges()) {
        // The empty test has to come first, since back() on an empty vector is undefined.
        if (sections.empty() ||
            sections.back().first + sections.back().second.size() != range.address)
            sections.push_back({range.address, {}});
        sections.back().second.insert(sections.back().second.end(), range.bytes.begin(),
                                      range.bytes.end());
    }
    return sections;
}

// The inverse of SectionsOf for sections that are ascending and leave a gap between them. What
// Write returns is dropped, so callers pass sections that do not overlap.
MemoryImage ImageOf(const Sections& sections) {
    MemoryImage image;
    for (const auto& [address, bytes] : sections)
        image.Write(address, bytes.data(), bytes.size(), OverlapPolicy::Error);
    return image;
}

// The outcome of one read. The detail carries the line and the reason that the refusal tests
// compare, and the image is what the reader had filled in when it returned.
struct Read {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    MemoryImage image;
};

// Puts the text into a temporary file and reads it from there, because the reader takes a stream.
// Passing a raised flag as `stop` is how the stop test drives the same path.
Read ReadText(const std::string& text, const std::atomic<bool>& stop = kNoStop) {
    Read read;
    FILE* stream = std::tmpfile(); // binary on every system, unlike a text-mode memory stream
    // The length comes from the string's size, so control characters such as 0x01 and 0x1A reach
    // the reader unchanged, and an empty string makes an empty file.
    std::fwrite(text.data(), 1, text.size(), stream);
    // C requires a positioning call between writing and reading the same stream, and the reader
    // has to start at the first byte.
    std::rewind(stream);
    read.code = ReadTiTxtImage(stream, read.image, stop, &read.detail);
    std::fclose(stream);
    return read;
}

struct Written {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    std::string text;
};

// Runs the writer into a temporary file and collects the raw bytes, so the CR LF line ends stay
// visible to the comparisons. After a refusal the text is whatever had been written by then, so
// the refusal test looks at code and detail instead.
Written WriteText(const MemoryImage& image, unsigned lineLength) {
    Written written;
    FILE* stream = std::tmpfile();
    written.code = WriteTiTxtImage(image, stream, {lineLength}, kNoStop, &written.detail);
    std::rewind(stream);
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        written.text += static_cast<char>(c);
    std::fclose(stream);
    return written;
}

// `count` bytes 0, 1, 2, ... as a TI-TXT data line.
std::string DataLine(size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        // Room for two digits, the blank and the terminating null. The mask below keeps the number
        // at two digits: byte 256 of a line is written as 00 again.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned>(i & 0xFF));
        line += pair;
    }
    // Each byte added three characters, the last of them a blank, which becomes the line end here:
    // DataLine(3) is "00 01 02" and a newline. count must be at least 1, since back() on an empty
    // string is undefined.
    line.back() = '\n';
    return line;
}

// The values that DataLine(count) spells out, wrapping after 0xFF in the same way, so the two can
// stand as the input and the expectation of one case.
Bytes Counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// The expected sections are in address order, not in the order of the text: in the second case
// 0xF000 is given first but listed after 0x0200, and the byte at 0xF002 joins the two before it
// although another section stands between them in the file.
TEST(TiTxtReader, ReadsTheFilesOfTheField) {
    struct Case {
        const char* what;
        std::string text;
        Sections expected;
    };
    const Case cases[] = {
        {"one range", "@1000\n01 02 03\n04\nq\n", {{0x1000, {1, 2, 3, 4}}}},
        {"several ranges, sections that touch join",
         "@F000\nAA BB\n@0200\n11\n@F002\nCC\nq\n",
         {{0x0200, {0x11}}, {0xF000, {0xAA, 0xBB, 0xCC}}}},
        {"an address above 64 KiB and one of 8 digits",
         "@10000\n01\n@FFFFFFFF\n02\nq\n",
         {{0x10000, {1}}, {0xFFFFFFFF, {2}}}},
        {"lower case, CR LF, blank lines, blanks and tabs, Q",
         "\r\n@abcd\r\n  0a\tbc  \r\n\r\n \t\r\n de\r\nQ\r\n\r\n",
         {{0xABCD, {0x0A, 0xBC, 0xDE}}}},
        {"no q line, as srec_cat reads", "@0010\n01 02", {{0x10, {1, 2}}}},
        {"a final Ctrl-Z after the q line", "@0010\n01\nq\n\x1A", {{0x10, {1}}}},
        {"a final Ctrl-Z on the q line", "@0010\n01\r\nq\x1A", {{0x10, {1}}}},
        {"the same bytes twice", "@0010\n01 02 03\n@0011\n02\nq\n", {{0x10, {1, 2, 3}}}},
        {"an @ADDR line without data", "@0000\n@0010\n01\nq\n", {{0x10, {1}}}},
        {"a byte-order mark", "\xEF\xBB\xBF@0010\n01\nq\n", {{0x10, {1}}}},
        {"a data line longer than the line reader's pieces",
         "@2000\n" + DataLine(5000) + "q\n",
         {{0x2000, Counting(5000)}}},
        {"a data line of blanks around pieces",
         "@2000\n" + std::string(3000, ' ') + "7F\nq\n",
         {{0x2000, {0x7F}}}},
    };
    for (const Case& c : cases) {
        const Read read = ReadText(c.text);
        ASSERT_EQ(read.code, CONV_OK)
            << c.what << ": line " << read.detail.line << ": " << read.detail.reason;
        EXPECT_EQ(SectionsOf(read.image), c.expected) << c.what;
        // Reading sets no start address, since none of these texts names one.
        EXPECT_FALSE(read.image.start.has_value()) << c.what;
    }
}

TEST(TiTxtReader, RefusesWhatItDoesNotUnderstandNamingTheLineAndTheReason) {
    struct Case {
        std::string text;
        uint64_t line;
        const char* reason;
    };
    // 400 bytes make 1200 characters. The case drops the newline and appends a 0, so the last
    // byte, 399 & 0xFF = 0x8F, becomes the three digits 8F0.
    const std::string longLine = DataLine(400); // the odd digit falls in a later piece
    auto repeated = [](const std::string& line, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += line;
        return text;
    };
    const Case cases[] = {
        {"01 02\n@1000\n03\nq\n", 1, "data before any @ADDR line"},
        {"@1000\n01 2\nq\n", 2, "a byte of one hex digit"},
        {"@1000\n01 02 0\nq\n", 2, "a byte of one hex digit"},
        {"@1000\n" + longLine.substr(0, longLine.size() - 1) + "0\nq\n", 2,
         "a byte of more than two hex digits"},
        {"@1000\n0102 03\nq\n", 2, "a byte of more than two hex digits"},
        {"@1000\n01 0G\nq\n", 2, "'G' is not a hex digit"},
        {"@1000\n01,02\nq\n", 2, "',' is not a hex digit"},
        {"@1000\n01\x01\nq\n", 2, "character 0x01 is not a hex digit"},
        {"@1000\n01\n\n:00000001FF\n", 4, "':' begins no TI-TXT line"},
        {"@\n01\nq\n", 1, "@ without an address"},
        {"@ 1000\n01\nq\n", 1, "@ without an address"},
        {"@123456789\n01\nq\n", 1, "an address of more than 8 hex digits"},
        {"@10x0\n01\nq\n", 1, "'x' in the address"},
        {"@1000 01 02\nq\n", 1, "text after the address on its line"},
        {"@FFFFFFFE\n01 02\n03\nq\n", 3, "data past 0xFFFFFFFF"},
        {"@1000\n01 02 03\n@1001\n02 04\nq\n", 4,
         "data at 0x00001002 given twice with different values"},
        {"@0000\n" + repeated(DataLine(16), 5000) + "@0010\nFF\nq\n", 5003,
         "data at 0x00000010 given twice with different values"},
        {"@1000\n01\nq\n\n02\n", 5, "text after the q line"},
        {"@1000\n01\nq\nq\n", 4, "text after the q line"},
        {"@1000\n01\nquit\n", 3, "text after q on its line"},
        {"@1000\n01\nq\n\x1A\n", 4, "text after the q line"},
        {"@1000\n01\x1A\nq\n", 2, "character 0x1A is not a hex digit"},
        {"@1000\nq\n", 2, "no data at all"},
        {"@1000\n\n", 2, "no data at all"},
        {"", 1, "no data at all"},
    };
    for (const Case& c : cases) {
        const Read read = ReadText(c.text);
        EXPECT_EQ(read.code, CONV_ERR_TITXT_INVALID) << c.text;
        EXPECT_EQ(read.detail.line, c.line) << c.text;
        // The reason is searched for, not compared whole, so the reader may say more around the
        // expected words.
        EXPECT_NE(read.detail.reason.find(c.reason), std::string::npos)
            << c.text << " -> " << read.detail.reason;
    }
}

// The text is one the reader accepts otherwise, so the flag alone accounts for the result.
TEST(TiTxtReader, StopsWhenTheFlagIsRaised) {
    const std::atomic<bool> stop{true};
    EXPECT_EQ(ReadText("@1000\n01\nq\n", stop).code, CONV_ERR_STOPPED);
}

// A section line is @ followed directly by one to eight hex digits, with nothing but blanks, tabs
// or a line end after them. Data lines and the records of other hex formats must be told apart
// from it.
TEST(TiTxtReader, TellsASectionLine) {
    const std::pair<std::string, bool> cases[] = {
        {"@1000\r\n", true}, {"@f \t\n", true},    {"@12345678", true},
        {"@", false},        {"@ 1000\n", false},  {"@123456789", false},
        {"@1000 01", false}, {":10000000", false}, {"S00600004844521B", false},
        {"01 02", false},    {"", false},          {"@10G0", false},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(IsTiTxtRecordLine(line), expected) << line;
}

// Three things are fixed here: a line is cut at the given count, so three bytes at two a line give
// 2 + 1; a new @ line comes where the addresses jump; and addresses have at least four digits,
// with 0x10000 padded to six and 0x1234567 written as its seven.
TEST(TiTxtWriter, WritesSectionsWhereTheDataJumpsWithCrLf) {
    const MemoryImage image =
        ImageOf({{0x0FFE, {0xA1, 0xB2, 0xC3}}, {0x10000, {0x0F}}, {0x1234567, {0xFF, 0}}});
    const Written written = WriteText(image, 2);
    ASSERT_EQ(written.code, CONV_OK);
    EXPECT_EQ(written.text, "@0FFE\r\n"
                            "A1 B2\r\n"
                            "C3\r\n"
                            "@010000\r\n"
                            "0F\r\n"
                            "@1234567\r\n"
                            "FF 00\r\n"
                            "q\r\n");
    // Ranges that touch make one section whose lines run across them.
    MemoryImage touching = ImageOf({{0x10, {1, 2, 3}}});
    // The first range ends at 0x12, so these bytes follow at 0x13. At four bytes a line the first
    // line takes three bytes from one range and one from the other, and no second @ line may
    // appear.
    const uint8_t more[] = {4, 5};
    touching.Write(0x13, more, 2, OverlapPolicy::Error);
    EXPECT_EQ(WriteText(touching, 4).text, "@0010\r\n01 02 03 04\r\n05\r\nq\r\n");
    // An empty image is not an error for the writer: it yields the closing q line alone, which the
    // reader would refuse as having no data.
    EXPECT_EQ(WriteText(MemoryImage{}, 16).text, "q\r\n");
}

TEST(TiTxtWriter, RefusesLineLengthsOutOfRangeAndDataPast4G) {
    const MemoryImage image = ImageOf({{0x10, {1}}});
    // The two lengths just outside the range. They must have the same type for the braced list to
    // be deduced, which is why the zero is written as unsigned.
    for (unsigned length : {0u, TITXT_MAX_LINE + 1}) {
        const Written written = WriteText(image, length);
        EXPECT_EQ(written.code, CONV_ERR_BAD_PARAM) << length;
        EXPECT_EQ(written.detail.reason, "TI-TXT lines hold 1 to 255 bytes");
        // The size function reports a refused length as 0 instead of through a result code.
        EXPECT_EQ(TiTxtOutputSize(image, length), 0u);
    }
    // The first byte sits at the last 32-bit address and the second at 0x100000000, the address
    // the reason must name.
    const MemoryImage high = ImageOf({{0xFFFFFFFF, {1, 2}}});
    const Written written = WriteText(high, 16);
    EXPECT_EQ(written.code, CONV_ERR_ADDRESS_4G);
    EXPECT_NE(written.detail.reason.find("0x100000000"), std::string::npos)
        << written.detail.reason;
}

// What is written reads back as the image, in exactly the size TiTxtOutputSize gives.
TEST(TiTxtWriter, ReadsBackAsTheImageInTheSizeForetold) {
    // Sections must be ascending and must not touch, or SectionsOf would join them and the
    // comparison would fail. The addresses cover data running across 64 KiB (0xFFF0 plus 40 bytes)
    // and data ending exactly at 0xFFFFFFFF (0xFFFFFF00 plus 256 bytes).
    const Sections images[] = {
        {{0x1000, Random(1000, 1)}},
        {{0x0000, Random(17, 2)}, {0x0100, Random(255, 3)}, {0xFFF0, Random(40, 4)}},
        {{0x12345, Random(70000, 5)}, {0x01000000, Random(3, 6)}, {0xFFFFFF00, Random(256, 7)}},
    };
    for (const Sections& sections : images) {
        const MemoryImage image = ImageOf(sections);
        // One byte a line and the maximum are the two ends of the range. Seven leaves a short last
        // line: 1000 bytes are 142 full lines and 6 bytes.
        for (unsigned length : {1u, 7u, TITXT_DEFAULT_LINE, TITXT_MAX_LINE}) {
            const Written written = WriteText(image, length);
            ASSERT_EQ(written.code, CONV_OK);
            EXPECT_EQ(written.text.size(), TiTxtOutputSize(image, length))
                << length << " bytes a line at 0x" << std::hex << sections.front().first;
            const Read read = ReadText(written.text);
            ASSERT_EQ(read.code, CONV_OK) << read.detail.line << ": " << read.detail.reason;
            EXPECT_EQ(SectionsOf(read.image), sections) << length << " bytes a line";
        }
    }
}

// Both ways against SRecord: what srec_cat writes is read as its source, what the writer writes
// is srec_cat's text but for the line ends, and srec_cat reads it as the image.
class TiTxtOracle : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so machines without the tool report
    // these tests as skipped, not failed.
    void SetUp() override {
        if (testfiles::Run("command -v srec_cat >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "srec_cat (SRecord) is needed to check TI-TXT against it";
    }
    // Single quotes keep the shell from splitting or expanding the path, which therefore must not
    // hold a single quote itself.
    std::string Quoted(const std::string& name) const { return "'" + (dir_ / name) + "'"; }
    testfiles::TempDir dir_;
};

struct OracleCase {
    const char* what;
    Sections sections;
    unsigned lineLength;
};

// The same rule holds here as for the round-trip images: sections ascending and apart, since they
// are compared with what SectionsOf returns.
std::vector<OracleCase> OracleCases() {
    return {
        {"one range, 16 bytes a line", {{0x1000, Random(1000, 11)}}, 16},
        {"one range, 1 byte a line", {{0x0003, Random(40, 12)}}, 1},
        {"several ranges, 255 bytes a line",
         {{0x0200, Random(300, 13)}, {0x8000, Random(1, 14)}, {0xFF00, Random(600, 15)}},
         255},
        {"above 64 KiB and 16 MiB",
         {{0x0000, Random(20, 16)}, {0x10000, Random(70000, 17)}, {0x2345678, Random(33, 18)}},
         16},
    };
}

// srec_cat's command that writes `sections` (each from its own BIN file) as TI-TXT into `out`.
std::string SrecCatWrites(const testfiles::TempDir& dir, const OracleCase& c,
                          const std::string& out) {
    // Writes the input files and returns the command; running it is left to the caller. A raw
    // binary file carries no address and is loaded from 0, so the offset, given in decimal, moves
    // each part to its section's address.
    std::string command = "srec_cat";
    for (size_t i = 0; i < c.sections.size(); ++i) {
        const std::string name = "part" + std::to_string(i) + ".bin";
        testfiles::WriteFile(dir / name, c.sections[i].second);
        command += " '" + (dir / name) + "' -binary -offset " + std::to_string(c.sections[i].first);
    }
    // srec_cat counts a line in characters: two digits a byte and a blank between bytes.
    return command + " -o '" + out + "' -ti-txt -line-length " +
           std::to_string(3 * c.lineLength - 1);
}

// Meant for text whose lines end in LF alone: a line that already had CR LF would get a second CR.
std::string WithCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

TEST_F(TiTxtOracle, ReadsWhatSrecCatWritesAndWritesItsText) {
    for (const OracleCase& c : OracleCases()) {
        const std::string out = dir_ / "srec_cat.txt";
        const std::string command = SrecCatWrites(dir_, c, out);
        ASSERT_EQ(testfiles::Run(command), 0) << command;
        // The qualified ReadText loads a file as a string; the one on the next line is this test's
        // own and parses that string as TI-TXT.
        const std::string theirs = testfiles::ReadText(out);
        const Read read = ReadText(theirs);
        ASSERT_EQ(read.code, CONV_OK)
            << c.what << ": line " << read.detail.line << ": " << read.detail.reason;
        EXPECT_EQ(SectionsOf(read.image), c.sections) << c.what;
        const MemoryImage image = ImageOf(c.sections);
        // Compares the whole text, so section order, address digits, line breaks and the closing q
        // line must all agree with srec_cat.
        EXPECT_EQ(WriteText(image, c.lineLength).text, WithCrLf(theirs)) << c.what;
    }
}

// The result comes back through Intel HEX and its own reader, so a mistake shared by the TI-TXT
// reader and writer cannot cancel itself out here.
TEST_F(TiTxtOracle, SrecCatReadsWhatTheWriterWrites) {
    for (const OracleCase& c : OracleCases()) {
        const Written written = WriteText(ImageOf(c.sections), c.lineLength);
        ASSERT_EQ(written.code, CONV_OK) << c.what;
        testfiles::WriteText(dir_ / "ours.txt", written.text);
        const std::string command =
            "srec_cat " + Quoted("ours.txt") + " -ti-txt -o " + Quoted("theirs.hex") + " -intel";
        ASSERT_EQ(testfiles::Run(command), 0) << command;
        FILE* hex = std::fopen((dir_ / "theirs.hex").c_str(), "rb");
        ASSERT_NE(hex, nullptr);
        MemoryImage image;
        ResultDetail detail;
        // An EXPECT, so that a failed read still goes on to close the file.
        EXPECT_EQ(ReadHexImage(hex, image, kNoStop, &detail), CONV_OK) << detail.reason;
        std::fclose(hex);
        EXPECT_EQ(SectionsOf(image), c.sections) << c.what;
    }
}

} // namespace
