// Record formatting of the text outputs against SRecord's srec_cat and binutils' objcopy, byte
// for byte, as tables: line ends, segment (type-02) addresses and their 1 MiB reach, the S0
// header and the S5/S6 count, 16-bit word addresses both ways against srec_cat's Intel-16
// format, and the bad values and misplaced options refused as wrong usage.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "cli_oracle.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using clitest::Call;
using clitest::Shell;

using testfiles::Bytes;
using testfiles::TempDir;

void Ours(const TempDir& dir, const std::vector<std::string>& arguments) {
    const clitest::Outcome outcome = clitest::Run(dir, arguments);
    EXPECT_EQ(outcome.status, 0) << Call(arguments) << "\n" << outcome.err;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Whether every line ends in `ending` and holds no other CR or LF.
bool EveryLineEndsIn(const std::string& text, const std::string& ending) {
    for (const std::string& line : Lines(text)) {
        const std::string body = line.substr(0, line.size() - std::min(line.size(), ending.size()));
        if (!line.ends_with(ending) || body.find_first_of("\r\n") != std::string::npos)
            return false;
    }
    return !text.empty();
}

// The lines that start with `prefix`.
size_t Count(const std::string& text, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& line : Lines(text))
        count += line.starts_with(prefix);
    return count;
}

// Two pieces with a gap, across a 64 KiB boundary and below 1 MiB, with a start address:
// pieces.hex, and the flat image from the lowest address, 0xFF in the gap (flat.bin).
void WritePieces(const TempDir& dir) {
    testfiles::WriteFile(dir / "a.bin", clitest::PatternBytes(3000));
    testfiles::WriteFile(dir / "b.bin", Bytes(700, 0x5A));
    const std::string pieces = "a.bin -binary -offset 0xF000 b.bin -binary -offset 0x10100";
    Shell(dir, "srec_cat " + pieces + " -execution-start-address 0xF101 -o pieces.hex -Intel");
    Shell(dir, "srec_cat '(' '(' " + pieces + " ')' -fill 0xFF -over '(' " + pieces +
                   " ')' ')' -offset -0xF000 -o flat.bin -binary");
}

TEST(RecordFormat, OutputsReadBackByPeersAsTheImage) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::string ending;      // every line's
        std::string srecCat;     // srec_cat's name of the format
        std::string objcopy;     // objcopy's, or "" when it reads no such file
        std::string present;     // a record the output holds
        std::string absent;      // one it does not hold, or ""
        std::string startRecord; // where the start address is, or "" for none
    };
    const Case cases[] = {
        {{}, "out.hex", "\r\n", "-intel", "ihex", ":02000004", ":02000002", ":04000005"},
        {{"--line-ending", "lf"}, "out.hex", "\n", "-intel", "ihex", ":02000004", "", ""},
        {{"--line-ending", "crlf"}, "out.hex", "\r\n", "-intel", "ihex", ":02000004", "", ""},
        {{"--hex-address", "segment"},
         "out.hex",
         "\r\n",
         "-intel",
         "ihex",
         ":020000021000EC",
         ":02000004",
         ":04000003"},
        {{"--hex-address", "segment", "--line-ending", "lf"},
         "out.hex",
         "\n",
         "-intel",
         "ihex",
         ":020000020000FC",
         ":02000004",
         ":04000003"},
        {{"--hex-address", "linear"},
         "out.hex",
         "\r\n",
         "-intel",
         "ihex",
         ":02000004",
         ":02000002",
         ":04000005"},
        {{}, "out.s19", "\n", "-motorola", "srec", "S5", "S1", "S8"},
        {{"--line-ending", "crlf", "--srec-header", "Morvane test", "--srec-count"},
         "out.s19",
         "\r\n",
         "-motorola",
         "srec",
         "S00F00004D6F7276616E652074657374",
         "S1",
         "S8"},
        {{"--no-srec-count", "--line-ending", "lf"},
         "out.s28",
         "\n",
         "-motorola",
         "srec",
         "S2",
         "S5",
         "S8"},
        {{}, "out.txt", "\r\n", "-ti-txt", "", "@F000", "", ""},
        {{"--line-ending", "lf"}, "out.txt", "\n", "-ti-txt", "", "@010100", "", ""},
    };
    TempDir dir;
    WritePieces(dir);
    const Bytes flat = testfiles::ReadFile(dir / "flat.bin");
    ASSERT_EQ(flat.size(), 0x10100u - 0xF000u + 700u);
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", "pieces.hex", c.output};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(Call(arguments));
        Ours(dir, arguments);
        const std::string text = testfiles::ReadText(dir / c.output);
        EXPECT_TRUE(EveryLineEndsIn(text, c.ending));
        EXPECT_GT(Count(text, c.present), 0u);
        if (!c.absent.empty()) {
            EXPECT_EQ(Count(text, c.absent), 0u);
        }
        const std::string input = c.output + " " + c.srecCat;
        Shell(dir, "srec_cat '(' '(' " + input + " ')' -fill 0xFF -over '(' " + input +
                       " ')' ')' -offset -0xF000 -o back.bin -binary");
        EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), flat);
        if (!c.objcopy.empty()) {
            Shell(dir, "objcopy -I " + c.objcopy + " -O binary --gap-fill 0xff " + c.output +
                           " objcopy.bin");
            EXPECT_EQ(testfiles::ReadFile(dir / "objcopy.bin"), flat);
        }
        // The start address as the peer reads it, from its record.
        if (!c.startRecord.empty()) {
            EXPECT_EQ(Count(text, c.startRecord), 1u);
            EXPECT_NE(Shell(dir, "srec_info " + c.output + " " + c.srecCat)
                          .find("Execution Start Address: 0000F101"),
                      std::string::npos);
        }
    }
}

// S-records byte for byte as srec_cat writes them: its -crlf, -header and data count.
TEST(RecordFormat, SrecordsAreSrecCatsText) {
    SKIP_ON_WINDOWS("SRecord runs as the oracle");
    struct Case {
        std::vector<std::string> options;
        std::string srecCat; // srec_cat's output options for the same text
    };
    const Case cases[] = {
        {{}, "-header ''"},
        {{"--line-ending", "crlf"}, "-header '' -crlf"},
        {{"--srec-header", "boot v1.2 (c) 2027"}, "-header 'boot v1.2 (c) 2027'"},
        {{"--srec-count", "--line-ending", "lf"}, "-header '' -enable=data-count"},
        {{"--no-srec-count"}, "-header '' -disable=data-count"},
    };
    TempDir dir;
    testfiles::WriteFile(dir / "in.bin", clitest::PatternBytes(1000));
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", "in.bin@0x1000", "ours.s19"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(Call(arguments));
        Ours(dir, arguments);
        EXPECT_EQ(testfiles::ReadText(dir / "ours.s19"),
                  Shell(dir, "srec_cat in.bin -binary -offset 0x1000 -o - -Motorola " + c.srecCat));
    }
}

// From 65536 data records on the count is an S6 record, which both peers read past.
TEST(RecordFormat, ManyRecordsAreCountedInS6) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    TempDir dir;
    const Bytes image = clitest::PatternBytes(0x10000 + 5);
    testfiles::WriteFile(dir / "in.bin", image);
    const std::vector<std::string> cases[] = {{"--srec-count"}, {"--line-ending", "crlf"}};
    for (const std::vector<std::string>& options : cases) {
        std::vector<std::string> arguments = {"convert", "in.bin@0", "ours.s28", "--record-length",
                                              "1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SCOPED_TRACE(Call(arguments));
        Ours(dir, arguments);
        const std::string text = testfiles::ReadText(dir / "ours.s28");
        EXPECT_EQ(Count(text, "S5"), 0u);
        ASSERT_EQ(Count(text, "S6"), 1u);
        EXPECT_NE(text.find("S604010005F5"), std::string::npos);
        Shell(dir, "srec_cat ours.s28 -motorola -o srec_cat.bin -binary");
        EXPECT_EQ(testfiles::ReadFile(dir / "srec_cat.bin"), image);
        Shell(dir, "objcopy -I srec -O binary ours.s28 objcopy.bin");
        EXPECT_EQ(testfiles::ReadFile(dir / "objcopy.bin"), image);
    }
}

// Segment addresses reach 1 MiB: data or a start at or above it is refused with its address,
// and the old destination stays.
TEST(RecordFormat, SegmentAddressesStopAtOneMebibyte) {
    struct Case {
        std::vector<std::string> operands;
        std::string refusal; // "" when written
    };
    const Case cases[] = {
        {{"small.bin@0xFFFEC"}, ""},
        {{"small.bin@0xFFFED"}, "data at 0x00100000"},
        {{"small.bin@0x100000"}, "data at 0x00100000"},
        {{"small.bin@0", "two.bin@0x00180000"}, "data at 0x00180000"},
        {{"small.bin@0", "--start-address", "0x100000"}, "the start address 0x00100000"},
    };
    TempDir dir;
    clitest::WriteInputs(dir);
    for (const Case& c : cases) {
        testfiles::WriteText(dir / "out.hex", "old");
        std::vector<std::string> arguments = {"merge", "out.hex"};
        arguments.insert(arguments.end(), c.operands.begin(), c.operands.end());
        arguments.insert(arguments.end(), {"--hex-address", "segment"});
        SCOPED_TRACE(Call(arguments));
        const clitest::Outcome outcome = clitest::Run(dir, arguments);
        if (c.refusal.empty()) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_NE(testfiles::ReadText(dir / "out.hex").find(":02000002F000"),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("segment addresses"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.refusal), std::string::npos) << outcome.err;
        EXPECT_EQ(testfiles::ReadText(dir / "out.hex"), "old");
    }
}

// Word-addressed HEX both ways against srec_cat's Intel-16 format: what either writes, the other
// reads as the same image and start address, and where srec_cat's records stay inside a window
// of 64 Ki words the texts are the same.
TEST(RecordFormat, WordAddressesAreSrecCatsIntel16) {
    SKIP_ON_WINDOWS("SRecord runs as the oracle");
    struct Case {
        std::string address;
        size_t size;
        bool sameText; // srec_cat writes the start record, and none of its records crosses a window
    };
    const Case cases[] = {
        {"0x0", 6, false}, // srec_cat writes no start address 0           {"0x20000", 300, true},
        {"0x1FFF0", 64, false}, // across the window boundary at word 0x10000
        {"0x3FFF0000", 4096, true},
        {"0xFFFFFF00", 256, true}, // up to the last byte address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        TempDir dir;
        const Bytes image = clitest::PatternBytes(c.size);
        testfiles::WriteFile(dir / "in.bin", image);
        const std::string placed = "in.bin -binary -offset " + c.address;
        // Ours to srec_cat.
        Ours(dir, {"convert", "in.bin@" + c.address, "ours.hex", "--hex-word-addresses",
                   "--start-address", c.address});
        Shell(dir, "srec_cat ours.hex -Intel_HeXadecimal_16 -offset -" + c.address +
                       " -o back.bin -binary");
        EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), image);
        EXPECT_NE(Shell(dir, "srec_info ours.hex -Intel_HeXadecimal_16")
                      .find("Execution Start Address: " +
                            std::string(8 - std::min<size_t>(8, c.address.size() - 2), '0') +
                            c.address.substr(2)),
                  std::string::npos);
        // srec_cat to ours, through a BIN and back into word-addressed HEX.
        Shell(dir, "srec_cat " + placed + " -execution-start-address " + c.address +
                       " -o theirs.hex -Intel_HeXadecimal_16 -obs 16 -crlf");
        if (c.sameText) {
            EXPECT_EQ(testfiles::ReadText(dir / "ours.hex"),
                      testfiles::ReadText(dir / "theirs.hex"));
        }
        Ours(dir, {"convert", "theirs.hex", "read.bin", "--from", "hex", "--hex-word-addresses"});
        EXPECT_EQ(testfiles::ReadFile(dir / "read.bin"), image);
        Ours(dir, {"convert", "theirs.hex", "again.hex", "--hex-word-addresses"});
        Shell(dir, "srec_cat again.hex -Intel_HeXadecimal_16 -offset -" + c.address +
                       " -o again.bin -binary");
        EXPECT_EQ(testfiles::ReadFile(dir / "again.bin"), image);
        EXPECT_EQ(Shell(dir, "srec_info again.hex -Intel_HeXadecimal_16"),
                  Shell(dir, "srec_info theirs.hex -Intel_HeXadecimal_16"));
    }
}

// A word-addressed file read without the option, or with it, is read as what it says.
TEST(RecordFormat, WordAddressedRecordsAreReadAsWords) {
    TempDir dir;
    // One word-addressed record of 2 words at word 0x0008 of the window of word 0x10000.
    testfiles::WriteText(dir / "words.hex", ":010000040100FA\r\n"
                                            ":0200080002010403EC\r\n"
                                            ":00000001FF\r\n");
    Ours(dir, {"convert", "words.hex", "words.s37", "--from", "hex", "--hex-word-addresses"});
    // Bytes 01 02 03 04 at byte address 2 * 0x10008.
    EXPECT_EQ(testfiles::ReadText(dir / "words.s37"), "S0030000FC\n"
                                                      "S3090002001001020304DA\n"
                                                      "S5030001FB\n");
    // Read as bytes, its type-04 record and counts mean other addresses and lengths.
    const clitest::Outcome bytes = clitest::Run(dir, {"convert", "words.hex", "bytes.s37"});
    EXPECT_EQ(bytes.status, 1);
    EXPECT_NE(bytes.err.find("words.hex:1:"), std::string::npos) << bytes.err;
}

// Faults of word-addressed records are named in words, with their line.
TEST(RecordFormat, WordAddressedFaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {":0200000400010000F9\r\n", "type 04 record with count 02: it needs 01"},
        {":0100000005FA\r\n", "count 01 does not match the line (1 data byte)"},
        {":020000000102F9\r\n", "count 02 does not match the line (2 data bytes)"},
        {":01000000020100\r\n", "checksum 00, the record needs FC"},
        {":010000030102F9\r\n", "type 03 record with count 01: it needs 02"},
        {":0100000400807B\r\n:010000000102FC\r\n", "address past 4 GiB: 2 bytes at 0x100000000"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testfiles::WriteText(dir / "words.hex", c.text);
        const clitest::Outcome outcome = clitest::Run(
            dir, {"convert", "words.hex", "out.bin", "--from", "hex", "--hex-word-addresses"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
}

// Word addresses hold whole words: half a word, an odd start or an odd record length is refused
// with its address, the old destination kept.
TEST(RecordFormat, WordAddressesRefuseHalfWords) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {{"convert", "odd.bin@0x100", "out.hex", "--hex-word-addresses"},
         1,
         "the data at 0x00000106 fills half a word"},
        {{"convert", "two.bin@0x101", "out.hex", "--hex-word-addresses"},
         1,
         "the data at 0x00000101 fills half a word"},
        {{"convert", "two.bin@0x100", "out.hex", "--hex-word-addresses", "--start-address",
          "0x101"},
         1,
         "the start address 0x00000101 is no word address"},
        {{"convert", "two.bin@0x100", "out.hex", "--hex-word-addresses", "--record-length", "15"},
         2,
         "--record-length takes an even number of bytes with --hex-word-addresses"},
    };
    TempDir dir;
    clitest::WriteInputs(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(Call(c.arguments));
        testfiles::WriteText(dir / "out.hex", "old");
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        EXPECT_EQ(testfiles::ReadText(dir / "out.hex"), "old");
    }
}

// A bad value names its option; an option the output's format has no use for names the formats
// that take it. Both are wrong usage (exit 2), and nothing is written.
TEST(RecordFormat, BadValuesAndMisplacedOptionsNameTheWord) {
    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {{"--line-ending", "cr"}, "out.hex", "--line-ending takes lf or crlf"},
        {{"--line-ending", "CRLF"}, "out.hex", "--line-ending takes lf or crlf"},
        {{"--line-ending"}, "out.hex", "--line-ending needs a value"},
        {{"--hex-address", "flat"}, "out.hex", "--hex-address takes linear or segment"},
        {{"--srec-header", std::string(253, 'x')},
         "out.s19",
         "--srec-header takes up to 252 printable ASCII characters"},
        {{"--srec-header", "two\nlines"},
         "out.s19",
         "--srec-header takes up to 252 printable ASCII characters"},
        {{"--srec-count", "--no-srec-count"},
         "out.s19",
         "--srec-count and --no-srec-count exclude each other"},
        {{"--srec-count=yes"}, "out.s19", "option '--srec-count' takes no value"},
        {{"--hex-word-addresses=1"}, "out.hex", "option '--hex-word-addresses' takes no value"},
        {{"--line-ending", "lf"},
         "out.bin",
         "--line-ending applies to outputs as Intel HEX, S-records or TI-TXT, not as BIN"},
        {{"--hex-address", "segment"},
         "out.s19",
         "--hex-address applies to outputs as Intel HEX, not as S-records"},
        {{"--srec-header", "x"}, "out.hex", "--srec-header applies to outputs as S-records"},
        {{"--no-srec-count"}, "out.txt", "--no-srec-count applies to outputs as S-records"},
        {{"--hex-word-addresses"},
         "out.bin",
         "--hex-word-addresses applies to outputs as Intel HEX and to inputs read --from hex, "
         "not as BIN"},
        {{"--hex-word-addresses", "--from", "srec"},
         "out.bin",
         "--hex-word-addresses applies to outputs as Intel HEX"},
    };
    TempDir dir;
    clitest::WriteInputs(dir);
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", "small.bin@0", c.output};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(Call(arguments));
        const clitest::Outcome outcome = clitest::Run(dir, arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(dir / c.output));
    }
}

} // namespace
