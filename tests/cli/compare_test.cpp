// compare: a table of equal, differing, one-sided and overlapping images with their exit
// statuses and differences, each agreeing with SRecord's srec_cmp; the report's words and JSON;
// wrong usage and files that can't be read.
#include "cli_driver.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testfiles::TempDir;

// A run of bytes whose first byte lies at `address` and the rest follow without a gap; an image is
// a list of these, and HexOf writes them in the order of the list, sorted or not.
struct Piece {
    uint32_t address;
    std::string bytes;
};

// An Intel HEX file of `pieces`, 16 bytes a record, an extended linear address before each
// piece: written here, so that neither tool reads a file the other wrote.
std::string HexOf(const std::vector<Piece>& pieces) {
    // Builds one record line: colon, data size, 16-bit address, type, data and checksum. For type
    // 4 with data 08 00 the sum is 02 + 04 + 08 = 0E, so the line is :020000040800F2.
    auto record = [](unsigned type, unsigned address, const std::string& data) {
        const unsigned size = static_cast<unsigned>(data.size());
        // The address goes into the sum as its two separate bytes, and only 16 bits of it fit the
        // field, so the caller passes the low half and gives the upper half in a type 4 record.
        unsigned sum = size + (address >> 8) + (address & 0xFF) + type;
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", size, address & 0xFFFF, type);
        std::string line = head;
        for (const char c : data) {
            char pair[3];
            // The cast matters where char is signed: without it 0xAA would widen to FFFFFFAA, and
            // the three-character buffer would keep only "FF".
            std::snprintf(pair, sizeof pair, "%02X", static_cast<uint8_t>(c));
            line += pair;
            sum += static_cast<uint8_t>(c);
        }
        char check[4];
        // The checksum brings the sum of all the record's bytes to 0 modulo 256. The outer mask
        // handles a sum whose low byte is already 0, where 0x100 would otherwise print as three
        // digits.
        std::snprintf(check, sizeof check, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        return line + check;
    };
    std::string text;
    for (const Piece& piece : pieces) {
        // An empty piece passes through this loop zero times and so leaves no record, not even an
        // address record.
        for (size_t at = 0; at < piece.bytes.size(); at += 16) {
            const uint32_t address = piece.address + static_cast<uint32_t>(at);
            // A record carries only 16 address bits, so the upper half must be given again on
            // entering another 64 KiB page. With steps of 16, exactly one record start in each
            // page has a low half below 16, which makes this true once per page even if the piece
            // doesn't start on a multiple of 16.
            if (at == 0 || (address & 0xFFFF) < 16)
                text += record(4, 0, {char(address >> 24), char(address >> 16)});
            text += record(0, address & 0xFFFF, piece.bytes.substr(at, 16));
        }
    }
    // The end-of-file record closes the file, also when `pieces` is empty.
    return text + ":00000001FF\n";
}

// Our differences from the JSON report, as "start-end:kind" words (d differ, a only in A, b
// only in B).
std::string Differences(const std::string& json) {
    // The pattern relies on the report's exact layout: kind, start and length in this order,
    // without spaces, the numbers in decimal. Another layout gives no match and hence an empty
    // result.
    static const std::regex entry("\"kind\":\"(differ|onlyA|onlyB)\",\"start\":(\\d+),"
                                  "\"length\":(\\d+)");
    std::string text;
    for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it) {
        // 64 bits, so that a range reaching the top of the 32-bit address space ends at 4294967296
        // instead of wrapping to 0. The end is exclusive: start 134217728 with length 9 becomes
        // "134217728-134217737:d".
        const uint64_t start = std::stoull((*it)[2]), length = std::stoull((*it)[3]);
        const char kind = (*it)[1] == "differ" ? 'd' : (*it)[1] == "onlyA" ? 'a' : 'b';
        text += (text.empty() ? "" : " ") + std::to_string(start) + "-" +
                std::to_string(start + length) + ":" + kind;
    }
    // The words keep the report's own order, so a comparison with the expected text checks that
    // order too. An empty result means equal images or no readable report, which is why the table
    // test also checks the status and the "same" field.
    return text;
}

// srec_cmp -v's sets ("Different:", "Left only:", "Right only:", each "(A, B - C, ...)" with
// inclusive ends) as the same words, in address order. It lists differing bytes one by one:
// neighbours of one kind are joined, as ours are.
std::string SrecCmpDifferences(const std::string& report) {
    // One range of a single kind, with `end` exclusive as in Differences().
    struct Span {
        uint64_t start, end;
        char kind;
    };
    std::vector<Span> spans;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const char kind = line.starts_with("Different:")    ? 'd'
                          : line.starts_with("Left only:")  ? 'a'
                          : line.starts_with("Right only:") ? 'b'
                                                            : 0;
        // Lines that open none of the three sets are skipped, so other output in the report does
        // no harm.
        if (!kind)
            continue;
        // What follows the colon, without parentheses, is a comma-separated list in which each
        // item is one address or "first - last".
        std::string set = line.substr(line.find(':') + 1);
        std::erase(set, '(');
        std::erase(set, ')');
        std::istringstream items(set);
        for (std::string item; std::getline(items, item, ',');) {
            const size_t dash = item.find(" - ");
            // Without a dash, substr(0, npos) takes the whole item. Base 0 lets the prefix decide
            // between hexadecimal and decimal, and stoull skips the space left after a comma.
            const uint64_t start = std::stoull(item.substr(0, dash), nullptr, 0);
            const uint64_t last =
                dash == std::string::npos ? start : std::stoull(item.substr(dash + 3), nullptr, 0);
            // The inclusive end becomes exclusive, so a lone address X is the span X to X + 1 and
            // neighbours meet where one's end equals the next one's start.
            spans.push_back({start, last + 1, kind});
        }
    }
    // The spans were collected set by set; joining neighbours and matching the expected text both
    // need them in address order.
    std::sort(spans.begin(), spans.end(),
              [](const Span& x, const Span& y) { return x.start < y.start; });
    std::string text;
    for (size_t i = 0; i < spans.size(); ++i) {
        // A span that touches the next one of its kind hands its start on and prints nothing; the
        // last of the run prints the whole. Differing bytes at offsets 3, 4 and 20 give 3-5 and
        // 20-21. Spans of different kinds stay apart even where they touch, such as 16-20
        // differing and 20-36 only in B.
        if (i + 1 < spans.size() && spans[i + 1].start == spans[i].end &&
            spans[i + 1].kind == spans[i].kind) {
            spans[i + 1].start = spans[i].start;
            continue;
        }
        text += (text.empty() ? "" : " ") + std::to_string(spans[i].start) + "-" +
                std::to_string(spans[i].end) + ":" + spans[i].kind;
    }
    return text;
}

constexpr uint32_t kFlash = 0x08000000;

// Each case is written as two HEX files and compared three ways: the JSON report, the text report
// and, outside Windows, srec_cmp. All are held to the same expected words, so a wrong expectation
// would fail against srec_cmp as well.
TEST(Compare, TableAgreesWithSrecCmp) {
    struct Case {
        const char* name;
        std::vector<Piece> a, b;
        // The exit status wanted from morvane-cli: 0 for equal images, 1 for differing ones.
        int status;
        std::string expected; // as Differences() words, addresses from kFlash
    };
    const std::string block = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Differs from `block` at offsets 3, 4 and 20: two neighbours that must be reported as one
    // range, and a lone byte that must stay its own.
    std::string changed = block;
    changed[3] = 'X';
    changed[4] = 'Y';
    changed[20] = 'Z';
    // Expected addresses are decimal, because Differences() and SrecCmpDifferences() both print
    // them so.
    auto at = [](uint32_t offset) { return std::to_string(kFlash + offset); };
    // `block` is 36 bytes long, hence the ends at 36. In "one inside the other", B holds "8X" at
    // offset 8: the '8' equals A's byte there and is in no range, the 'X' at 9 differs, and A
    // alone holds 0-8 and 10-36.
    const Case cases[] = {
        {"equal", {{kFlash, block}}, {{kFlash, block}}, 0, ""},
        {"equal, cut into other records",
         {{kFlash, block}},
         {{kFlash, block.substr(0, 5)}, {kFlash + 5, block.substr(5)}},
         0,
         ""},
        {"equal with a gap",
         {{kFlash, "ab"}, {kFlash + 0x100, "cd"}},
         {{kFlash + 0x100, "cd"}, {kFlash, "ab"}},
         0,
         ""},
        {"bytes differ",
         {{kFlash, block}},
         {{kFlash, changed}},
         1,
         at(3) + "-" + at(5) + ":d " + at(20) + "-" + at(21) + ":d"},
        {"only in A",
         {{kFlash, block}, {kFlash + 0x200, "tail"}},
         {{kFlash, block}},
         1,
         at(0x200) + "-" + at(0x204) + ":a"},
        {"only in B",
         {{kFlash, block}},
         {{kFlash, block + "more"}},
         1,
         at(36) + "-" + at(40) + ":b"},
        {"placed apart",
         {{kFlash, "boot"}},
         {{kFlash + 0x10000, "boot"}},
         1,
         at(0) + "-" + at(4) + ":a " + at(0x10000) + "-" + at(0x10004) + ":b"},
        {"overlapping, equal where shared",
         {{kFlash, block.substr(0, 20)}},
         {{kFlash + 10, block.substr(10)}},
         1,
         at(0) + "-" + at(10) + ":a " + at(20) + "-" + at(36) + ":b"},
        {"overlapping, differing where shared",
         {{kFlash, block.substr(0, 20)}},
         {{kFlash + 10, changed.substr(10, 6) + "QQQQ" + changed.substr(20)}},
         1,
         at(0) + "-" + at(10) + ":a " + at(16) + "-" + at(20) + ":d " + at(20) + "-" + at(36) +
             ":b"},
        {"one inside the other",
         {{kFlash, block}},
         {{kFlash + 8, "8X"}},
         1,
         at(0) + "-" + at(8) + ":a " + at(9) + "-" + at(10) + ":d " + at(10) + "-" + at(36) + ":a"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testfiles::WriteText(dir / "a.hex", HexOf(c.a));
        testfiles::WriteText(dir / "b.hex", HexOf(c.b));
        const clitest::Outcome json = clitest::Run(dir, {"compare", "a.hex", "b.hex", "--json"});
        EXPECT_EQ(json.status, c.status) << c.name << "\n" << json.err;
        EXPECT_EQ(Differences(json.out), c.expected) << c.name << "\n" << json.out;
        EXPECT_NE(json.out.find(c.status ? "\"same\":false" : "\"same\":true"), std::string::npos)
            << c.name;
        // The text report has the same status and a line per difference, then its summary.
        const clitest::Outcome text = clitest::Run(dir, {"compare", "a.hex", "b.hex"});
        EXPECT_EQ(text.status, c.status) << c.name;
        // Each expected word has exactly one colon, so counting colons counts the differences; the
        // 1 is the summary line, the only line for equal images.
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'),
                  std::count(c.expected.begin(), c.expected.end(), ':') + 1)
            << c.name << "\n"
            << text.out;
#ifndef _WIN32
        // srec_cmp exits 2 where images differ; its sets name the same addresses.
        const int theirs = testfiles::Run("cd '" + dir.path().string() +
                                          "' && srec_cmp a.hex -intel b.hex -intel -v "
                                          ">.srec_cmp 2>&1");
        EXPECT_EQ(theirs, c.status ? 2 : 0) << c.name;
        EXPECT_EQ(SrecCmpDifferences(testfiles::ReadText(dir / ".srec_cmp")), c.expected)
            << c.name << "\n"
            << testfiles::ReadText(dir / ".srec_cmp");
#endif
    }
}

// A BIN file has no addresses of its own, so this checks both ways of placing it: the @ suffix on
// the name and --base.
TEST(Compare, BinAtItsAddressAgainstHexAndSrecCmp) {
    TempDir dir;
    const std::string bytes = "0123456789abcdef";
    testfiles::WriteText(dir / "app.bin", bytes);
    testfiles::WriteText(dir / "app.hex", HexOf({{kFlash, bytes}}));
    EXPECT_EQ(clitest::Run(dir, {"compare", "app.bin@0x08000000", "app.hex"}).status, 0);
    // Status 0 also shows that --base leaves the HEX file at the addresses in its records.
    EXPECT_EQ(clitest::Run(dir, {"compare", "app.bin", "app.hex", "--base", "0x08000000"}).status,
              0);
    // Read as BIN, the first file has no address: trouble, not a difference.
    EXPECT_EQ(
        clitest::Run(dir, {"compare", "app.hex", "app.hex@0x08000000", "--from", "bin"}).status, 2);
    // One byte too high, the 16 bytes overlap the HEX file's in 15 places, and since neighbouring
    // characters are all different, no shared address matches.
    const clitest::Outcome moved = clitest::Run(dir, {"compare", "app.bin@0x08000001", "app.hex"});
    EXPECT_EQ(moved.status, 1);
#ifndef _WIN32
    // srec_cmp's -offset places the BIN in the same way; its statuses 0 and 2 stand beside our 0
    // and 1.
    const std::string srec =
        "cd '" + dir.path().string() + "' && srec_cmp app.bin -binary -offset ";
    EXPECT_EQ(testfiles::Run(srec + "0x08000000 app.hex -intel >/dev/null 2>&1"), 0);
    EXPECT_EQ(testfiles::Run(srec + "0x08000001 app.hex -intel >/dev/null 2>&1"), 2);
#endif
}

TEST(Compare, ReportShowsFirstBytesOfEachSide) {
    TempDir dir;
    // Nine differing bytes, one more than the eight a report shows, so that the cut is tested; the
    // shorter one-sided ranges are shown whole.
    testfiles::WriteText(dir / "a.hex", HexOf({{kFlash, "\x01\x02\x03\x04\x05\x06\x07\x08\x09"},
                                               {kFlash + 0x20, "\xAA"}}));
    testfiles::WriteText(dir / "b.hex", HexOf({{kFlash, "\x11\x12\x13\x14\x15\x16\x17\x18\x19"},
                                               {kFlash + 0x30, "\xBB\xCC"}}));
    const clitest::Outcome text = clitest::Run(dir, {"compare", "a.hex", "b.hex"});
    EXPECT_EQ(text.status, 1);
    // The text report prints inclusive ends, unlike the words of Differences(): nine bytes from
    // 0x08000000 end at 0x08000008.
    EXPECT_EQ(text.out,
              "0x08000000-0x08000008  0x9 bytes  differ: a.hex: 01 02 03 04 05 06 07 08 ..., "
              "b.hex: 11 12 13 14 15 16 17 18 ...\n"
              "0x08000020-0x08000020  0x1 bytes  only in a.hex: AA\n"
              "0x08000030-0x08000031  0x2 bytes  only in b.hex: BB CC\n"
              "a.hex and b.hex differ: 1 range differing (0x9 bytes), 1 range only in a.hex (0x1 "
              "bytes), 1 range only in b.hex (0x2 bytes)\n");
    EXPECT_EQ(text.err, "");
    const clitest::Outcome json = clitest::Run(dir, {"compare", "a.hex", "b.hex", "--json"});
    // The JSON cuts the bytes at eight without a mark, so only `length` tells that there are more.
    // A one-sided difference has the bytes of its own side only.
    EXPECT_EQ(json.out,
              "{\"a\":\"a.hex\",\"b\":\"b.hex\",\"same\":false,\"differences\":["
              "{\"kind\":\"differ\",\"start\":134217728,\"length\":9,"
              "\"aBytes\":\"0102030405060708\",\"bBytes\":\"1112131415161718\"},"
              "{\"kind\":\"onlyA\",\"start\":134217760,\"length\":1,\"aBytes\":\"AA\"},"
              "{\"kind\":\"onlyB\",\"start\":134217776,\"length\":2,\"bBytes\":\"BBCC\"}]}\n");
    const clitest::Outcome same = clitest::Run(dir, {"compare", "a.hex", "a.hex"});
    EXPECT_EQ(same.status, 0);
    // The size counts bytes held, not the span they cover: 9 + 1 = 0xA, without the gap up to
    // offset 0x20.
    EXPECT_EQ(same.out, "a.hex and a.hex hold the same bytes at the same addresses (0xA bytes)\n");
}

// Wrong usage and unreadable files both exit with 2, which keeps 1 for images that were read and
// differ; the start of the message tells the two apart.
TEST(Compare, WrongUsageAndUnreadableFiles) {
    TempDir dir;
    testfiles::WriteText(dir / "a.hex", HexOf({{kFlash, "abcd"}}));
    testfiles::WriteText(dir / "a.bin", "abcd");
    testfiles::WriteText(dir / "bad.hex", ":0400000061626364FF\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message; // the start of standard error
    };
    // The case with both missing.hex and bad.hex fixes which file is named when neither can be
    // read: the first.
    const Case cases[] = {
        {{"compare", "a.hex"},
         2,
         "morvane-cli: A and B are both needed\nusage: morvane-cli compare"},
        {{"compare", "a.hex", "a.hex", "a.hex"}, 2, "morvane-cli: unexpected argument 'a.hex'"},
        {{"compare", "a.hex", "a.hex", "--crop", "0+4"}, 2, "morvane-cli: unknown option '--crop'"},
        {{"compare", "a.hex", "a.hex", "--base", "x"}, 2, "morvane-cli: bad address in '--base x'"},
        {{"compare", "a.hex", "a.hex", "--from", "elvish"}, 2, "morvane-cli: --from takes"},
        {{"compare", "a.hex", "-"}, 2, "morvane-cli: '-' is no file"},
        // A file that can't be read is trouble, not a difference (as cmp says it), and no report.
        {{"compare", "a.hex", "missing.hex"}, 2, "morvane-cli: missing.hex: "},
        {{"compare", "missing.hex", "bad.hex"}, 2, "morvane-cli: missing.hex: "},
        {{"compare", "a.hex", "bad.hex"}, 2, "morvane-cli: bad.hex:1: "},
        {{"compare", "a.bin", "a.hex", "--json"}, 2, "morvane-cli: a.bin: "},
        {{"compare", "a.hex", "."}, 2, "morvane-cli: .: "},
    };
    for (const Case& c : cases) {
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments.back() << "\n" << outcome.err;
        // Only the start is compared, so the reason that follows a file's name is left open.
        EXPECT_TRUE(outcome.err.starts_with(c.message)) << c.arguments.back() << "\n"
                                                        << outcome.err;
        // Standard output must stay empty even with --json, so a script can't take a failed run
        // for a report.
        EXPECT_EQ(outcome.out, "") << c.arguments.back();
    }
#ifndef _WIN32
    // srec_cmp fails on a missing file as well.
    EXPECT_EQ(testfiles::Run("cd '" + dir.path().string() +
                             "' && srec_cmp a.hex -intel missing.hex -intel >/dev/null 2>&1"),
              1);
#endif
}

} // namespace
