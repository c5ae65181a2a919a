// Bad inputs and requests of convert and merge, and malformed Intel HEX and S-records through
// every command that reads them: each gets one clear line on standard error naming the file (and
// line) or the option, exit status 1, and leaves the destination as it was with no temporary
// file beside it.
#include "cli_driver.h"
#include "cli_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfiles::TempDir;

// One call that must fail with status 1. The last two fields have defaults, so a row that needs no
// file of its own stops after the message.
struct Case {
    std::string name;
    std::vector<std::string> arguments;
    // The whole standard error with its line feed, compared for equality.
    std::string message;
    // An empty name means that there is nothing to write.
    std::string input = {}; // a file the case writes first, and its text
    std::string text = {};
};

constexpr const char* kHexInvalid = "Error: The supplied HEX file is invalid.";
// An S-record's checksum is the ones' complement of the low byte of its sum. For S1070000A1B2C3D4
// the sum is 07+A1+B2+C3+D4 = 2F1, the low byte F1, and the checksum 0E. That is why E8 is refused
// in the rows below with "the record needs 0E".
constexpr const char* kSrecInvalid = "Error: The supplied S-record file is invalid.";
// Expected for data that starts inside the address space and runs out of it. An upper half of FFFF
// and a record at FFFF put the first byte at 0xFFFFFFFF, which is still valid; the second would
// need address 0x100000000.
constexpr const char* kPast4G = "Error: The address exceeds the 4G addressing limitation.";

// A malformed input: its text, the line at fault, and the message and reason given for it.
struct Malformed {
    // Goes into the name of the case together with the file and the command, to tell failures
    // apart.
    const char* name;
    std::string text;
    // Counted from 1 over the lines of the file. Where two records disagree it is the later one,
    // at which the conflict comes to light.
    unsigned line;
    // The fixed sentence for the format, or kPast4G; the part that varies from fault to fault is
    // in the reason.
    const char* message;
    // Written without its parentheses, which MalformedCases adds. For data given twice it holds
    // the first address that differs: 03 04 at address 2 and then 01 02 03 05 at address 0 agree
    // at address 2 (03) and clash at address 3 (04 against 05), so the reason names 0x00000003.
    std::string reason;
    // Empty means that hex2bin gives the same reason as the other commands. The one row that sets
    // it sends the user to convert, because hex2bin has no --overlap option.
    std::string hex2binReason = ""; // where hex2bin's words differ: it decides no overlap
};

// Long enough to show a reader that cuts lines at a fixed length: the rest of the line would then
// count as a line of its own and shift the number reported. The record in front takes 19
// characters, so after these 1100 spaces the "x" stands in column 1120. Must stay above the table
// whose texts use it.
const std::string kLongSpaces(1100, ' ');

// Intel HEX as the field's peers read it: nothing but white space after the checksum, the counts
// and address fields of records 01 to 05, data given twice only with the same values; lines are
// the file's lines however long.
const Malformed kMalformedHex[] = {
    {"linear record without data", ":00000004FC\n:0100100001EE\n", 1, kHexInvalid,
     "type 04 record with count 00: it needs 02"},
    {"segment record with one byte", ":0100000210ED\n", 1, kHexInvalid,
     "type 02 record with count 01: it needs 02"},
    {"linear record with three bytes", ":0400000001020304F2\n:03000004000102F6\n", 2, kHexInvalid,
     "type 04 record with count 03: it needs 02"},
    {"start linear record with two bytes", ":020000050800F1\n", 1, kHexInvalid,
     "type 05 record with count 02: it needs 04"},
    {"start segment record with five bytes", ":0500000300001234565C\n", 1, kHexInvalid,
     "type 03 record with count 05: it needs 04"},
    {"address field on a linear record", ":020010040800E2\n", 1, kHexInvalid,
     "type 04 record with address field 0010: it needs 0000"},
    {"address field on a segment record", ":020010021000DC\n", 1, kHexInvalid,
     "type 02 record with address field 0010: it needs 0000"},
    {"end record with data", ":0400000001020304F2\n:01000001AA54\n", 2, kHexInvalid,
     "end record with count 01: it needs 00"},
    {"joined records", ":0400000001020304F2:0400040005060708DE\n", 1, kHexInvalid,
     "':' after the checksum in column 20"},
    {"extra digits", ":0400000001020304F200\n", 1, kHexInvalid,
     "'0' after the checksum in column 20"},
    {"data twice with other values", ":020002000304F5\n:0400000001020305F1\n", 2, kHexInvalid,
     "data at 0x00000003 given twice with different values; --overlap first or last decides",
     "data at 0x00000003 given twice with different values; morvane-cli convert SRC DST "
     "--overlap last takes the later bytes, --overlap first the earlier"},
    {"checksum", ":0400000001020304F2\n:0400040005060708DF\n", 2, kHexInvalid,
     "checksum DF, the record needs DE"},
    {"a long line is one line", ":0400000001020304F2" + kLongSpaces + "\n:0400040005060708DF\n", 2,
     kHexInvalid, "checksum DF, the record needs DE"},
    {"text after a long run of spaces", ":0400000001020304F2" + kLongSpaces + "x\n", 1, kHexInvalid,
     "'x' after the checksum in column 1120"},
    {"data past 0xFFFFFFFF", ":02000004FFFFFC\n:02FFFF00AABB9B\n", 2, kPast4G,
     "address past 4 GiB: 2 bytes at 0xFFFFFFFF"},
};

// S-records, read on after a termination record.
const Malformed kMalformedSrec[] = {
    {"checksum", "S0030000FC\nS1070000A1B2C3D4E8\n", 2, kSrecInvalid,
     "checksum E8, the record needs 0E"},
    {"count mismatch", "S1070000A1B2C3D40E\nS5030002FA\n", 2, kSrecInvalid,
     "count record says 2 data records, the file has 1"},
    {"odd digits", "S1070000A1B2C3D40\n", 1, kSrecInvalid, "odd number of hex digits"},
    {"data twice with other values", "S1070000A1B2C3D40E\nS1050002C3D560\n", 2, kSrecInvalid,
     "data at 0x00000003 given twice with different values; --overlap first or last decides"},
    {"bad record after a termination record",
     "S1070000A1B2C3D40E\nS9030000FC\nS1070010A1B2C3D4FF\n", 3, kSrecInvalid,
     "checksum FF, the record needs FE"},
};

// Each malformed input through every command that reads its format; info says the same.
std::vector<Case> MalformedCases() {
    std::vector<Case> cases;
    // Turns one malformed input into a case for each call. The file name is passed in because it
    // appears both in the calls and at the start of the expected line.
    const auto add = [&cases](const Malformed& bad, const std::string& file,
                              const std::vector<std::vector<std::string>>& calls) {
        for (const auto& call : calls) {
            // hex2bin gets its own words where the row has some; the other calls, and hex2bin
            // without them, get the common reason.
            const std::string& reason =
                call[0] == "hex2bin" && !bad.hex2binReason.empty() ? bad.hex2binReason : bad.reason;
            // For the row named "checksum" this gives "morvane-cli: in.hex:2: Error: The supplied
            // HEX file is invalid. (checksum DF, the record needs DE)" and a line feed. The bytes
            // 04 00 04 00 05 06 07 08 sum to 22, and the two's complement of that is DE.
            const std::string message = "morvane-cli: " + file + ":" + std::to_string(bad.line) +
                                        ": " + bad.message + " (" + reason + ")\n";
            // The text travels with the case, and DestinationUntouched writes it under the file's
            // name just before the call.
            cases.push_back(
                {file + ", " + bad.name + ": " + call[0], call, message, file, bad.text});
        }
    };
    // Four calls for each row. In merge, small.bin is good and comes first, so the program has to
    // go on to the second input and blame that one. It is placed at 0x1000, away from the low
    // addresses most rows use, so that no overlap between the inputs gets in the way.
    for (const Malformed& bad : kMalformedHex)
        add(bad, "in.hex",
            {{"hex2bin", "in.hex", "out.bin"},
             {"convert", "in.hex", "out.bin"},
             {"merge", "out.bin", "small.bin@0x1000", "in.hex"},
             {"info", "in.hex"}});
    // Three calls here, as hex2bin reads Intel HEX and not S-records.
    for (const Malformed& bad : kMalformedSrec)
        add(bad, "in.s19",
            {{"convert", "in.s19", "out.bin"},
             {"merge", "out.bin", "small.bin@0x1000", "in.s19"},
             {"info", "in.s19"}});
    return cases;
}

// Each case starts from a destination that already holds data, so that a program which empties or
// replaces it before finding the fault is caught. The rows written out here cover requests that
// can't be met; the malformed inputs join them below.
TEST(ImageFailures, DestinationUntouched) {
    // Ranges in the messages leave out their end: odd.bin at 0x100 has 7 bytes and fills
    // 0x100-0x107, so with --swap 4 the unit 0x104-0x108 lacks one byte. A 24-bit CRC at 0x12
    // takes 0x12-0x15 and so touches the range 0-0x14. An offset is checked against the start
    // address too: start.hex has data at 0x100, which may move down by 0x100, but its start
    // address 0x10 may not. A "highest address" is the last byte itself: 0x13 + 0xFFFFFFF0 is past
    // 0xFFFFFFFF.
    std::vector<Case> cases = {
        {"S-record checksum",
         {"convert", "bad-checksum.s19", "out.bin"},
         "morvane-cli: bad-checksum.s19:2: Error: The supplied S-record file is invalid. (checksum "
         "E8, the record needs 0E)\n"},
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
         "morvane-cli: bad.hex:1: Error: The supplied HEX file is invalid. (checksum F3, the "
         "record "
         "needs F2)\n"},
        {"info on a bad S-record",
         {"info", "bad-checksum.s19"},
         "morvane-cli: bad-checksum.s19:2: Error: The supplied S-record file is invalid. (checksum "
         "E8, the record needs 0E)\n"},
        {"@ADDR on HEX",
         {"convert", "bad.hex@0x100", "out.bin"},
         "morvane-cli: bad.hex: Error: Input parameter is invalid. (an Intel HEX file holds its "
         "own addresses: @ADDR places BIN inputs only (@+OFFSET or @-OFFSET moves any input); "
         "--from bin reads it as BIN)\n"},
        // An offset that moves data, or the start address, out of the 4 GiB address space.
        {"moved below 0",
         {"convert", "gaps.hex@-0x10001", "out.bin"},
         "morvane-cli: gaps.hex: Error: Input parameter is invalid. (@-0x00010001 moves its "
         "lowest address 0x00010000 below 0)\n"},
        {"moved past 4 GiB",
         {"merge", "out.bin", "small.bin@0", "small.bin@+0xFFFFFFF0"},
         "morvane-cli: small.bin: Error: Input parameter is invalid. (@+0xFFFFFFF0 moves its "
         "highest address 0x00000013 past 0xFFFFFFFF)\n"},
        {"start address moved below 0",
         {"convert", "start.hex@-0x100", "out.bin"},
         "morvane-cli: start.hex: Error: Input parameter is invalid. (@-0x00000100 moves its "
         "lowest address 0x00000010 below 0)\n",
         "start.hex",
         ":0400000500000010E7\n:0401000001020304F1\n:00000001FF\n"},
        {"BIN from --base moved below 0",
         {"convert", "small.bin@-0x1001", "out.bin", "--base", "0x1000"},
         "morvane-cli: small.bin: Error: Input parameter is invalid. (@-0x00001001 moves its "
         "lowest address 0x00001000 below 0)\n"},
        {"a crop range of several without data",
         {"convert", "small.bin@0x100", "out.bin", "--crop", "0x100-0x110", "--crop",
          "0x1000-0x2000"},
         "morvane-cli: --crop 0x00001000-0x00002000: the range holds no data\n"},
        // Every unit of a swap is whole: a tail, a head, and data shorter than a unit.
        {"swap with a tail",
         {"convert", "odd.bin@0x100", "out.bin", "--swap", "4"},
         "morvane-cli: --swap 4: the data at 0x00000104-0x00000107 fills part of the 4-byte unit "
         "at "
         "0x00000104-0x00000108 only (fill the rest with --fill, or --crop whole units)\n"},
        {"swap with a head",
         {"convert", "small.bin@0x102", "out.bin", "--swap", "8"},
         "morvane-cli: --swap 8: the data at 0x00000102-0x00000108 fills part of the 8-byte unit "
         "at "
         "0x00000100-0x00000108 only (fill the rest with --fill, or --crop whole units)\n"},
        {"swap inside one unit",
         {"merge", "out.bin", "small.bin@0x100", "one.bin@0x201", "--swap", "2"},
         "morvane-cli: --swap 2: the data at 0x00000201-0x00000202 fills part of the 2-byte unit "
         "at "
         "0x00000200-0x00000202 only (fill the rest with --fill, or --crop whole units)\n"},
        {"swap after an exclude",
         {"convert", "small.bin@0x100", "out.bin", "--exclude", "0x101+2", "--swap", "2"},
         "morvane-cli: --swap 2: the data at 0x00000100-0x00000101 fills part of the 2-byte unit "
         "at "
         "0x00000100-0x00000102 only (fill the rest with --fill, or --crop whole units)\n"},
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
        {"words that do not fit the data",
         {"convert", "odd.bin@0", "out.bin", "--to", "vmem", "--word-width", "32"},
         "morvane-cli: out.bin: Error: Input parameter is invalid. (the data at "
         "0x00000000-0x00000007 ends inside a 4-byte word; --fill-range fills it to whole "
         "words)\n"},
        {"length wider than its bytes",
         {"convert", "small.bin@0", "out.bin", "--length", "0+0x10000@0x20:2"},
         "morvane-cli: --length 0+0x10000@0x20:2: the length 0x10000 needs more than 2 bytes\n"},
        {"CRC by parameters inside its range",
         {"convert", "small.bin@0", "out.bin", "--checksum",
          "crc:width=24,poly=0x5D6DCB:0-0x14@0x12"},
         "morvane-cli: --checksum crc:width=24,poly=0x5D6DCB:0-0x14@0x12: the checksum at "
         "0x00000012-0x00000015 lies inside the range it covers\n"},
        {"BIN without an address",
         {"convert", "small.bin", "out.bin"},
         "morvane-cli: small.bin: Error: Input parameter is invalid. (read as BIN, it needs an "
         "address: give IN@ADDR or --base ADDR)\n"},
        {"width too small",
         {"convert", "small.bin@0x10000", "out.bin", "--to", "srec", "--srec-address-bytes", "2"},
         "morvane-cli: out.bin: Error: Input parameter is invalid. (S1 records address 64 KiB: use "
         "--srec-address-bytes 3 or 4)\n"},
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
    // The generated cases run through the same loop and checks as the rows above. The list is a
    // temporary that nothing else uses, so its strings can be moved out.
    for (Case& c : MalformedCases())
        cases.push_back(std::move(c));
    for (const Case& c : cases) {
        // A new folder for each case, so that nothing one call leaves can change the result of the
        // next.
        TempDir dir;
        clitest::WriteInputs(dir);
        // Without this test an empty name would make dir / c.input stand for the folder itself.
        if (!c.input.empty())
            testfiles::WriteText(dir / c.input, c.text);
        testfiles::WriteText(dir / "bad-checksum.s19", "S0030000FC\nS1070000A1B2C3D4E8\n");
        // The count record's own checksum is right (03+00+02 = 05, complement FA). The fault is
        // its count of 2 beside a single data record.
        testfiles::WriteText(dir / "bad-count.s19", "S1070000A1B2C3D40E\nS5030002FA\n");
        // The good record with the last digit of its checksum cut off, which leaves a half byte.
        testfiles::WriteText(dir / "odd.s19", "S1070000A1B2C3D40\n");
        // A destination with known contents. The case that names out.bin as an input as well needs
        // the file to be there.
        testfiles::WriteText(dir / "out.bin", "old");
        // Has to be taken after the last file is written and before the call.
        const std::vector<std::string> before = clitest::FileNames(dir);
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.name;
        // Equality, so a second line or a further message fails the case too.
        EXPECT_EQ(outcome.err, c.message) << c.name;
        // Shows that the old file was neither emptied nor replaced. The info cases have no
        // destination, and for them this holds as well.
        EXPECT_EQ(testfiles::ReadText(dir / "out.bin"), "old") << c.name;
        // A temporary file left beside the destination would appear here as an extra name.
        EXPECT_EQ(clitest::FileNames(dir), before) << c.name;
    }
}

// The folder is empty and the inputs named in the rows don't exist. The expected reasons speak of
// the options and not of a missing file, so the words have to be checked before an input is
// opened.
TEST(ImageFailures, WrongUsage) {
    // Hides the outer Case inside this test; a row needs no more than the call and part of the
    // message.
    struct Case {
        std::vector<std::string> arguments;
        // A part of the message, enough to tell which check refused the call.
        std::string reason;
    };
    // The record length limits follow from the one-byte count field. In Intel HEX it counts data
    // alone, so 255 fits. In an S-record it also counts the address and the checksum: 255 - 4 - 1
    // = 250 with 4 address bytes, and 255 - 3 - 1 = 251 with 3. Where no address width is given,
    // the limit is the one for 4 bytes. Option values are also held against the output's format,
    // which comes from the name of the destination unless --to gives it.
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
        {{"convert", "a.bin@0", "out.bin", "--record-length", "16"}, "not as BIN"},
        {{"convert", "a.bin@0", "out.hex", "--srec-address-bytes", "2"},
         "applies to outputs as S-records, not as Intel HEX"},
        {{"convert", "a.bin@0", "out.hex", "--max-bin-size", "1M"},
         "applies to outputs as BIN, not as Intel HEX"},
        {{"convert", "a.bin@0", "out.bin", "--max-bin-size", "5G"}, "1 to 4G"},
        {{"merge", "out.bin", "a.bin@0", "--max-bin-size", "0"}, "1 to 4G"},
        {{"convert", "a.bin@0", "out.bin", "--checksum", "crc64:0-4@8"}, "bad checksum"},
        {{"convert", "a.bin@0", "out.bin", "--exclude", "0x100"}, "bad range in '--exclude 0x100'"},
        {{"convert", "a.bin@0", "out.bin", "--swap", "3"}, "--swap takes 2, 4 or 8"},
        {{"convert", "a.bin@0", "out.bin", "--swap", "16"}, "--swap takes 2, 4 or 8"},
        {{"hex2bin", "a.hex", "out.bin", "--overlap", "last"}, "unknown option '--overlap'"},
        {{"merge", "out.bin"}, "OUT and at least one IN are needed"},
        {{"merge", "out.bin", "a.bin@0", "--overlap", "middle"}, "error, first or last"},
        {{"convert", "a.bin@0", "out.bin", "--base", "012"}, "bad address"},
        {{"convert", "a.bin@0", "out.bin", "--from", "ihex"},
         "--from takes bin, hex, srec, elf, uf2 or titxt"},
        {{"merge", "out.bin", "a.bin@0", "--from"}, "--from needs a format"},
        {{"info", "a.bin", "--from", "bin"}, "--from takes hex, srec, elf, uf2 or titxt"},
        {{"hex2bin", "a.hex", "out.bin", "--from", "hex"}, "unknown option '--from'"},
        // The options of the formats written only, and no reading of them.
        {{"convert", "a.bin@0", "out.c", "--word-width", "64"}, "at most 32 for C array"},
        {{"convert", "a.bin@0", "out.vmem", "--word-width", "12"}, "8, 16, 32 or 64"},
        {{"convert", "a.bin@0", "out.hex", "--word-width", "16"},
         "applies to outputs as C array or Verilog memory, not as Intel HEX"},
        {{"convert", "a.bin@0", "out.mem", "--byte-order", "pdp"}, "le or be"},
        {{"convert", "a.bin@0", "out.h", "--c-name", "1st"}, "C identifier"},
        {{"convert", "a.bin@0", "out.vmem", "--c-const"},
         "applies to outputs as C array, not as Verilog memory"},
        {{"convert", "a.bin@0", "out.dfu", "--dfu-vendor", "0x10000"}, "0 to 0xFFFF"},
        {{"convert", "a.bin@0", "out.c", "--dfu-product", "1"},
         "applies to outputs as DfuSe, not as C array"},
        {{"convert", "a.c", "out.bin", "--from", "c"},
         "--from takes bin, hex, srec, elf, uf2 or titxt"},
        {{"info", "a.vmem", "--from", "vmem"}, "--from takes hex, srec, elf, uf2 or titxt"},

    };
    for (const Case& c : cases) {
        TempDir dir;
        const clitest::Outcome outcome = clitest::Run(dir, c.arguments);
        // Status 2 marks wrong usage, against the 1 that DestinationUntouched expects.
        EXPECT_EQ(outcome.status, 2) << c.reason;
        // The text is searched and not compared whole, and the full output is printed when the
        // part is not found.
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        // The folder had nothing in it, so a single name means that the refused call wrote
        // something.
        EXPECT_TRUE(clitest::FileNames(dir).empty()) << c.reason;
    }
}

// A wrong word of --checksum, --length or --set is wrong usage, the word named in the reason.
TEST(ImageFailures, BadChecksumLengthAndSetWords) {
    // Option and value are kept apart so that one call, built in the loop, serves every row.
    struct Case {
        const char* option;
        const char* value;
        // Part of the message. Most rows quote the piece of the value at fault and not the whole
        // value, which shows how far the parser got.
        std::string reason;
    };
    // What is cut off and what is left decides the reason. In sum16:0-4@8:middle the last word is
    // neither le nor be, so it stays with the address and "8:middle" is refused as one. A range
    // leaves out its end, so 4-4 is empty and refused. 0x107 needs 9 bits and can't be the
    // polynomial of an 8-bit CRC. With --set at 0xFFFFFFFF, AA fits on the last address and BB has
    // none left.
    const Case cases[] = {
        {"--checksum", "crc33:0-4@8",
         "bad checksum 'crc33:0-4@8': unknown algorithm 'crc33' (crc32, "},
        {"--checksum", "crc32", "bad checksum 'crc32' (ALGO:START-END@ADDR[:le|:be])"},
        {"--checksum", "crc32:0-4", "(ALGO:START-END@ADDR[:le|:be])"},
        {"--checksum", "crc32:4-0@8", "bad range '4-0' (START-END or START+LENGTH)"},
        {"--checksum", "sum16:0-4@0x1G", "bad address '0x1G'"},
        {"--checksum", "sum16:0-4@8:middle", "bad address '8:middle'"},
        {"--checksum", "crc:0-4@8", "(crc:width=W,poly=P[,init=I,"},
        {"--checksum", "crc:width=8:0-4@8", "needs width= and poly="},
        {"--checksum", "crc:width=70,poly=7:0-4@8", "bad 'width=70': the width is 8 to 64 bits"},
        {"--checksum", "crc:width=8,poly=0x107:0-4@8", "bad 'poly=0x107': wider than 8 bits"},
        {"--checksum", "crc:width=8,poly=7,refin=1:0-4@8",
         "bad 'refin=1': refin takes true or false"},
        {"--checksum", "crc:width=8,poly=7,reflect=true:0-4@8",
         "unknown CRC parameter 'reflect=true'"},
        {"--length", "0-4", "bad length '0-4' (RANGE@ADDR[:SIZE][:le|:be])"},
        {"--length", "0-4@8:9", "bad size '9' (1 to 8 bytes)"},
        {"--length", "0-4@8:0:be", "bad size '0' (1 to 8 bytes)"},
        {"--length", "4-4@8", "bad range '4-4'"},
        {"--length", "0-4@x8", "bad address 'x8'"},
        {"--set", "0x100", "bad --set '0x100' (ADDR=HEXBYTES)"},
        {"--set", "0x100=ABC", "bad bytes 'ABC' (two hexadecimal digits a byte"},
        {"--set", "0x100=0xAB", "bad bytes '0xAB'"},
        {"--set", "0x100=", "bad bytes ''"},
        {"--set", "0100=AB", "bad address '0100'"},
        {"--set", "0xFFFFFFFF=AABB", "the bytes run past the end of the address space"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Unlike in WrongUsage, the input exists here. With a placed input and an output of a
        // known format, the word under test is what is left to refuse.
        testfiles::WriteText(dir / "a.bin", "abcdefgh");
        // The value goes in as one argument, so its colons, commas and equals signs reach the
        // program as they stand in the row.
        const clitest::Outcome outcome =
            clitest::Run(dir, {"convert", "a.bin@0", "out.bin", c.option, c.value});
        EXPECT_EQ(outcome.status, 2) << c.value;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        // The input is the one name allowed: neither out.bin nor a temporary file may have been
        // made.
        EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"a.bin"}) << c.value;
    }
}

} // namespace
