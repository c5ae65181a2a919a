// morvane-cli against binutils and SRecord on the committed firmware fixtures: --load-address
// All In One gives what arm-none-eabi-objcopy gives, and info reports the facts readelf and
// srec_info report.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "cli_oracle.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::Shell;

using testfiles::TempDir;

// Holds the CLI to outside tools by giving both the same file and comparing the results. Each test
// fills a temporary directory with inputs, runs the tools and morvane-cli there, and compares
// output files byte for byte or printed reports as facts. Since the reports are laid out
// differently, pairs of small parsers bring both sides to one form: OurRows with ReadelfRows,
// OurFacts with SrecFacts, ReportedRecords with CountedRecords. All of them rest on Lines, most of
// them on Words too, so a change in a report's layout has to be matched in its parser.
const char* const kFixtures[] = {"flash-le.elf", "flash-be.elf", "ram-le.elf", "ram-be.elf"};

// A final newline adds no extra entry, but blank lines inside the text stay as empty strings;
// ReadelfRows needs them to see where a table ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits at runs of white space, so column widths don't matter. A blank line gives an empty
// vector, which is why callers check the size before they index.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// What follows "Label:" on the line that starts with it (blanks trimmed), or "".
std::string Field(const std::string& text, const std::string& label) {
    for (const std::string& line : Lines(text)) {
        const size_t at = line.find_first_not_of(' ');
        // The colon is part of the comparison, so a label that merely begins with the wanted word
        // doesn't match. For "Class" in "  Class:   ELF32", at is 2, the six characters "Class:"
        // match, and the value is sought from position 8. The first matching line wins.
        if (at != std::string::npos && line.compare(at, label.size() + 1, label + ":") == 0) {
            const size_t value = line.find_first_not_of(' ', at + label.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "";
}

TEST(Oracles, LoadAddressAllInOneIsObjcopysImage) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    for (const char* fixture : kFixtures) {
        // A new directory for each fixture, so the fixed output names can't pick up a file from
        // the round before.
        TempDir dir;
        clitest::WriteInputs(dir);
        // objcopy lays a binary image out by load address, hence --load-address on our side. Its
        // gaps are filled with zero unless --gap-fill says otherwise.
        Shell(dir, std::string("arm-none-eabi-objcopy -O binary --gap-fill 0xff ") + fixture +
                       " objcopy.bin");
        const testfiles::Bytes image = testfiles::ReadFile(dir / "objcopy.bin");
        // Without this, two empty images would compare as equal.
        ASSERT_FALSE(image.empty()) << fixture;

        EXPECT_EQ(
            clitest::Run(dir, {"elf2bin", fixture, "ours.bin", "--all-in-one", "--load-address"})
                .status,
            0)
            << fixture;
        EXPECT_EQ(testfiles::ReadFile(dir / "ours.bin"), image) << fixture;

        // The HEX file places the same bytes at the same addresses.
        EXPECT_EQ(
            clitest::Run(dir, {"elf2hex", fixture, "ours.hex", "--all-in-one", "--load-address"})
                .status,
            0)
            << fixture;
        // A HEX file leaves gaps out, so the fill has to be given again on the way back to BIN.
        Shell(dir, "objcopy -I ihex -O binary --gap-fill 0xff ours.hex back.bin");
        EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), image) << fixture;
        // A BIN image starts at its lowest address and doesn't record it, so back.bin can't show a
        // HEX file shifted as a whole. The first data range from srec_info does.
        const std::string ours = Shell(dir, "srec_info ours.hex -intel");
        Shell(dir, std::string("arm-none-eabi-objcopy -O ihex ") + fixture + " objcopy.hex");
        EXPECT_EQ(Field(ours, "Data"), Field(Shell(dir, "srec_info objcopy.hex -intel"), "Data"))
            << fixture;
    }
}

// One program header as both tools show it: type, the five numbers and the flag letters.
struct HeaderRow {
    std::string type;
    // In order: file offset, run address, load address, file size, memory size. Kept as numbers so
    // that padding doesn't count: 0x001000 and 0x00001000 are equal.
    std::vector<unsigned long> numbers;
    // Letters joined without blanks, "RE" for "R E".
    std::string flags;
    bool operator==(const HeaderRow&) const = default;
};

// Lets a failed comparison print its rows in readable form. The numbers come out in hex without a
// prefix.
std::ostream& operator<<(std::ostream& out, const HeaderRow& row) {
    out << row.type;
    for (unsigned long number : row.numbers)
        out << " " << std::hex << number;
    return out << " " << row.flags;
}

// Joins words from `from` up to but not including `to`; an empty range gives "", as for a header
// without flags in our table.
std::string Letters(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string letters;
    for (size_t i = from; i < to; ++i)
        letters += words[i];
    return letters;
}

// readelf -lW: "LOAD 0x001000 0x08000000 0x08000000 0x00064 0x00064 R E 0x1000".
std::vector<HeaderRow> ReadelfRows(const std::string& text) {
    std::vector<HeaderRow> rows;
    bool inTable = false;
    for (const std::string& line : Lines(text)) {
        const std::vector<std::string> words = Words(line);
        // The ELF header that -h prints has a "Type:" line too, but with its colon it is a
        // different word and doesn't open the table.
        if (!words.empty() && words[0] == "Type") {
            inTable = true;
            continue;
        }
        if (!inTable || words.size() < 8 || words[1].rfind("0x", 0) != 0) {
            // A blank line closes the table, which keeps the section mapping below it out. Other
            // lines that aren't rows, such as a note on the interpreter, are passed over with the
            // table still open.
            inTable = inTable && !words.empty();
            continue;
        }
        // The last word is the alignment, which our table doesn't show. The example row has 9
        // words, so words 6 and 7 are taken and give "RE".
        HeaderRow row{words[0], {}, Letters(words, 6, words.size() - 1)};
        for (size_t i = 1; i <= 5; ++i)
            row.numbers.push_back(std::stoul(words[i], nullptr, 16));
        rows.push_back(row);
    }
    return rows;
}

// Our table: "0  LOAD  0x00001000  0x08000000  0x08000000  0x00000064  0x00000064  R E".
std::vector<HeaderRow> OurRows(const std::string& text) {
    std::vector<HeaderRow> rows;
    bool inTable = false;
    for (const std::string& line : Lines(text)) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 2 && words[0] == "#" && words[1] == "Type") {
            inTable = true;
            continue;
        }
        // The index column shifts everything by one against readelf, and there is no alignment at
        // the end, so 7 words are enough. Nothing closes this table: later lines are kept out by
        // the 0x test on the third word.
        if (!inTable || words.size() < 7 || words[2].rfind("0x", 0) != 0)
            continue;
        // Takes all that is left, so "R E" from the text report and "RE" from the JSON script give
        // the same letters.
        HeaderRow row{words[1], {}, Letters(words, 7, words.size())};
        for (size_t i = 2; i <= 6; ++i)
            row.numbers.push_back(std::stoul(words[i], nullptr, 16));
        rows.push_back(row);
    }
    return rows;
}

// The same facts from the JSON report, printed by Python's own JSON reader in our table's form.
constexpr const char* kJsonRows =
    "python3 -c 'import json, sys\n"
    "d = json.load(sys.stdin)\n"
    "print(\"Class:\", d[\"class\"])\n"
    "print(\"Byte order:\", d[\"byteOrder\"], \"endian\")\n"
    "print(\"Machine:\", d[\"machineName\"])\n"
    "print(\"#  Type\")\n"
    "for i, h in enumerate(d[\"programHeaders\"]):\n"
    "    f = h[\"flags\"]\n"
    "    print(i, h[\"typeName\"], *(\"0x%X\" % h[k] for k in (\"offset\", \"runAddress\",\n"
    "          \"loadAddress\", \"fileSize\", \"memorySize\")),\n"
    "          (\"R\" if f & 4 else \"\") + (\"W\" if f & 2 else \"\") + (\"E\" if f & 1 else "
    "\"\"))'";

TEST(Oracles, ElfInfoHasReadelfsFacts) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    for (const char* fixture : kFixtures) {
        TempDir dir;
        clitest::WriteInputs(dir);
        const std::string readelf = Shell(dir, std::string("readelf -hlW ") + fixture);
        const clitest::Outcome text = clitest::Run(dir, {"info", fixture});
        ASSERT_EQ(text.status, 0) << fixture << text.err;
        const clitest::Outcome json = clitest::Run(dir, {"info", "--json", fixture});
        ASSERT_EQ(json.status, 0) << fixture << json.err;
        testfiles::WriteText(dir / "report.json", json.out);
        // The script prints the labels and heading of the text report, so Field and OurRows read
        // both. It stands in single quotes for the shell, so the Python code inside can use double
        // quotes only.
        const std::string fromJson = Shell(dir, std::string(kJsonRows) + " <report.json");

        const std::string byteOrder =
            readelf.find("big endian") != std::string::npos ? "big endian" : "little endian";
        for (const std::string& report : {text.out, fromJson}) {
            // Only the first five letters here, and three for the machine below, are compared, so
            // our reports may add words after readelf's "ELF32" and "ARM".
            EXPECT_EQ(Field(report, "Class").substr(0, 5), Field(readelf, "Class")) << fixture;
            EXPECT_EQ(Field(report, "Byte order"), byteOrder) << fixture;
            EXPECT_EQ(Field(report, "Machine").substr(0, 3), Field(readelf, "Machine")) << fixture;
            EXPECT_EQ(OurRows(report), ReadelfRows(readelf)) << fixture << "\n" << report;
        }
        const std::string count = Field(readelf, "Number of program headers");
        EXPECT_EQ(Field(text.out, "Program headers"), count) << fixture;
        // Checks the parser itself: if ReadelfRows lost rows, the table comparison above would
        // prove less than it seems to.
        EXPECT_EQ(std::to_string(ReadelfRows(readelf).size()), count) << fixture;

        // The flash fixtures keep their initialised data at a load address in flash.
        const bool flash = std::string(fixture).starts_with("flash");
        // Compared with a flag so that both directions are tested: the note must be there for the
        // flash fixtures and absent for the ram ones.
        EXPECT_EQ(text.out.find("Run and load addresses differ: All In One places each loadable "
                                "program header at its load address, as the window does") !=
                      std::string::npos,
                  flash)
            << fixture;
        // All In One places that data at its load address too, right after the code.
        EXPECT_EQ(text.out.find("over the 128 MiB limit"), std::string::npos) << fixture;
    }
}

// srec_info's data ranges ("Data:   08000000 - 0800007A", more lines indented), then its start
// address, in the form OurFacts gives.
std::string SrecFacts(const std::string& text) {
    std::string facts;
    // Held back and added last, so its place in srec_info's text doesn't matter.
    std::string start;
    bool inData = false;
    for (const std::string& line : Lines(text)) {
        unsigned long first = 0, last = 0;
        const std::string rest = line.rfind("Data:", 0) == 0 ? line.substr(5) : line;
        // An indented line counts only straight after another range; the first line that doesn't
        // parse as two addresses ends the block.
        inData = (line.rfind("Data:", 0) == 0 || (inData && line.starts_with(" "))) &&
                 std::sscanf(rest.c_str(), " %lx - %lx", &first, &last) == 2;
        if (inData) {
            char range[64];
            // Printing the numbers again pads short addresses to the eight upper-case digits
            // OurFacts yields.
            std::snprintf(range, sizeof range, "%08lX-%08lX\n", first, last);
            facts += range;
        }
        if (line.rfind("Execution Start Address:", 0) == 0)
            start = "start " + Words(line).back() + "\n";
    }
    return facts + start;
}

// Facts keep the order of the report, so it must give its ranges before the start address to equal
// SrecFacts.
std::string OurFacts(const std::string& text) {
    std::string facts;
    for (const std::string& line : Lines(text)) {
        const std::vector<std::string> words = Words(line);
        // In "0x08000000-0x0800007A" the digits of the first address start at 2 and those of the
        // last at 13. Each range needs its own "Data:" line.
        if (words.size() >= 2 && words[0] == "Data:")
            facts += words[1].substr(2, 8) + "-" + words[1].substr(13, 8) + "\n";
        if (words.size() >= 3 && words[0] == "Start" && words[1] == "address:")
            facts += "start " + words[2].substr(2) + "\n";
    }
    return facts;
}

// The records of each type up to the end record, counted from the text itself.
std::string CountedRecords(const std::string& hex) {
    // One counter for each Intel HEX record type, 0 to 5. The type is used directly as the index,
    // so the files tested must hold no other.
    unsigned long counts[6] = {};
    for (const std::string& line : Lines(hex)) {
        if (line.empty() || line[0] != ':')
            continue;
        // The colon, two length digits and four address digits come before the type:
        // ":020000040800F2" has "04" at position 7.
        const unsigned long type = std::stoul(line.substr(7, 2), nullptr, 16);
        ++counts[type];
        if (type == 1)
            break;
    }
    std::string text;
    for (unsigned long count : counts)
        text += std::to_string(count) + " ";
    return text;
}

// Record lines are told by their two-blank indent and two-character first word; the last word is
// the count. CountedRecords writes zeros too, so the report must list all six types in ascending
// order.
std::string ReportedRecords(const std::string& report) {
    std::string text;
    for (const std::string& line : Lines(report)) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3 && words[0].size() == 2 && line.starts_with("  "))
            text += words.back() + " ";
    }
    return text;
}

TEST(Oracles, HexInfoHasSrecInfosFacts) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    TempDir dir;
    clitest::WriteInputs(dir);
    std::vector<std::string> files = {"gaps.hex"};
    for (const char* fixture : kFixtures) {
        const std::string hex = std::string(fixture) + ".hex";
        Shell(dir, std::string("arm-none-eabi-objcopy -O ihex ") + fixture + " " + hex);
        files.push_back(hex);
    }
    // The base lies 8 bytes below 0x08010000, so longer data crosses a 64 KiB boundary, where HEX
    // needs a new upper address record.
    ASSERT_EQ(
        clitest::Run(dir, {"bin2hex", "random.bin", "random.hex", "--base", "0x0800FFF8"}).status,
        0);
    files.push_back("random.hex");
    // Data up to the last address, from the first one too: 0x100000000 bytes from 0.
    testfiles::WriteFile(dir / "pair.bin", {0xAA, 0xBB});
    Shell(dir, "srec_cat pair.bin -binary -offset 0xFFFFFFFE -o top.hex -Intel");
    Shell(dir, "srec_cat pair.bin -binary pair.bin -binary -offset 0xFFFFFFFE -o span.hex -Intel");
    files.push_back("top.hex");
    files.push_back("span.hex");

    for (const std::string& file : files) {
        const clitest::Outcome report = clitest::Run(dir, {"info", file});
        ASSERT_EQ(report.status, 0) << file << report.err;
        // Makes sure at least one range was parsed, or two empty strings would pass below.
        EXPECT_NE(OurFacts(report.out).find('-'), std::string::npos) << file << report.out;
        EXPECT_EQ(OurFacts(report.out), SrecFacts(Shell(dir, "srec_info " + file + " -intel")))
            << file << "\n"
            << report.out;
        EXPECT_EQ(ReportedRecords(report.out), CountedRecords(testfiles::ReadText(dir / file)))
            << file << "\n"
            << report.out;
    }
    // The length runs from the first address to the last, gap included, so four bytes of data give
    // a total that no longer fits in 32 bits.
    EXPECT_EQ(Field(clitest::Run(dir, {"info", "span.hex"}).out, "Total length"),
              "0x100000000 (4294967296 bytes)");
    EXPECT_EQ(Field(clitest::Run(dir, {"info", "top.hex"}).out, "Total length"), "0x2 (2 bytes)");
    // The commands read what info reads: the same S-records as srec_cat's.
    for (const char* file : {"top.hex", "span.hex"}) {
        const std::string out = std::string(file) + ".s37";
        ASSERT_EQ(clitest::Run(dir, {"convert", file, out}).status, 0) << file;
        EXPECT_EQ(testfiles::ReadText(dir / out),
                  Shell(dir, std::string("srec_cat ") + file +
                                 " -Intel -o - -Motorola -header '' -Address_Length 4"))
            << file;
    }
    // The BIN starts at the lowest data address, so it holds just the two bytes of pair.bin, with
    // no fill from 0.
    ASSERT_EQ(clitest::Run(dir, {"hex2bin", "top.hex", "top.bin"}).status, 0);
    EXPECT_EQ(testfiles::ReadFile(dir / "top.bin"), testfiles::ReadFile(dir / "pair.bin"));
}

} // namespace
