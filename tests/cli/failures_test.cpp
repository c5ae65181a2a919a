// Requests morvane-cli refuses or fails: each exits with its status, prints its one line (a
// failure) or its reason and usage line (wrong usage), and leaves every file as it was.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "core/conversion_table.h"
#include "formats/format_table.h"
#include "image/checksums.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testfiles::TempDir;

// The inputs, plus a folder, a FIFO and symbolic links to odd.bin and ram-le.elf (not on Windows,
// where MinGW's std::filesystem makes no symbolic link), a hard link to odd.bin, and an ELF/AXF
// file named like the second file of a Multiple conversion to fw.bin.
void WriteFolder(const TempDir& dir) {
    // The links and copies below start from odd.bin and ram-le.elf, so the inputs have to be
    // written first.
    clitest::WriteInputs(dir);
    // Stands in as a source and a destination of the wrong kind, and as a step in the path
    // folder/../ram-le.elf. It is left empty, so Snapshot counts 0 entries in it before a call.
    std::filesystem::create_directory(dir / "folder");
#ifndef _WIN32
    // Mode 0600 lets the owner read and write the FIFO, so a refusal comes from its kind and not
    // from its permissions.
    mkfifo((dir / "pipe").c_str(), 0600);
    // This target is relative and resolves from the link's own folder; the next one is the path
    // built from dir. The identical-file check has to see through both forms.
    std::filesystem::create_symlink("odd.bin", dir / "link.bin");
    std::filesystem::create_symlink(dir / "ram-le.elf", dir / "link.elf");
#endif
    // A hard link is a second name for the same file with no link to follow, so comparing resolved
    // paths would not show that hard.bin is odd.bin.
    std::filesystem::create_hard_link(dir / "odd.bin", dir / "hard.bin");
    std::filesystem::copy_file(dir / "ram-le.elf", dir / "fw-1.bin");
    // No line here begins like a record, so hex2bin finds no record at all and info recognises no
    // format.
    testfiles::WriteText(dir / "notes.txt", "[flash]\nimage=fw.bin\n");
    // A lone carriage return ends each record here. The third sums to 01+00+02+00+03 = 06 and so
    // needs checksum FA, but holds FB; the expected "cr.hex:3" holds only if carriage returns
    // count as line ends.
    testfiles::WriteText(dir / "cr.hex", ":0100000001FE\r:0100010002FC\r:0100020003FB\r");
    testfiles::WriteText(dir / "type.hex", "; made by hand\n:0100000001FE\n:00000006FA\n");
    // No program headers: an executable, and an object file (e_type REL) not linked yet.
    testfiles::Bytes none = clitest::SingleHeaderElf(0x08000000, {1, 2, 3, 4});
    // Offset 44 of a 32-bit ELF header is e_phnum, the number of program headers, two bytes wide.
    clitest::PutLittle(none, 44, 0, 2);
    testfiles::WriteFile(dir / "none.elf", none);
    // Offset 16 is e_type, and 1 means REL. The same bytes are changed again after none.elf is
    // written, so x.o keeps the count of 0 while none.elf keeps the type of an executable. The
    // order of these four steps matters.
    clitest::PutLittle(none, 16, 1, 2);
    testfiles::WriteFile(dir / "x.o", none);
    // The one header claims 0x100 bytes; the file holds 4.
    testfiles::Bytes cut = clitest::SingleHeaderElf(0x08000000, {1, 2, 3, 4});
    // The 32-bit ELF header takes 52 bytes and the program header follows it; 16 bytes into that
    // is p_filesz, the size of the segment in the file.
    clitest::PutLittle(cut, 52 + 16, 0x100, 4);
    testfiles::WriteFile(dir / "cut.elf", cut);
    // The one header is a note: nothing to place at a load address.
    testfiles::Bytes note = clitest::SingleHeaderElf(0x08000000, {1, 2, 3, 4});
    // Offset 52 is the first field of the program header, p_type, and 4 is PT_NOTE.
    clitest::PutLittle(note, 52, 4, 4);
    testfiles::WriteFile(dir / "note.elf", note);
}

// Every name in the folder with the bytes of the regular files (a FIFO can't be read here).
std::map<std::string, testfiles::Bytes> Snapshot(const TempDir& dir) {
    std::map<std::string, testfiles::Bytes> files;
    for (const std::string& name : clitest::FileNames(dir)) {
        // symlink_status looks at the link itself. A symbolic link is therefore recorded by name
        // with no bytes, and its target is covered under the target's own name. A link replaced by
        // a regular file with data shows up as a difference.
        const auto kind = std::filesystem::symlink_status(dir / name).type();
        files[name] = kind == std::filesystem::file_type::regular ? testfiles::ReadFile(dir / name)
                                                                  : testfiles::Bytes{};
    }
    // The entry holds as many bytes as the folder has entries, so a file written into it changes
    // the snapshot. The slash in the key keeps it apart from the names of files.
    files["folder/"] =
        testfiles::Bytes(std::distance(std::filesystem::directory_iterator(dir / "folder"),
                                       std::filesystem::directory_iterator()));
    return files;
}

// Builds the whole expected text, line feed included, since callers compare it for equality. The
// subject may carry a place too: "cr.hex:3" gives "morvane-cli: cr.hex:3: Error: ...".
std::string Line(const std::string& subject, const std::string& message) {
    return "morvane-cli: " + subject + ": " + message + "\n";
}

constexpr const char* kOpenSource = "Error: Can't open the source file.";
// A std::string, unlike its neighbours, so that kFolder or kFifo can be appended with +; two plain
// character pointers can't be added. It has to stand above the case tables, which read it while
// the globals are initialised in order.
const std::string kReadSource = "Error: Can't read the source file.";
constexpr const char* kFolder = " (a folder, not a regular file)";
constexpr const char* kFifo = " (a FIFO, not a regular file)";
// Expected where no destination can be made: a folder, a path through a missing folder, a FIFO.
// kWriteDest belongs to /dev/full, which opens but takes no bytes.
constexpr const char* kCreateDest = "Error: Can't create the destination file.";
constexpr const char* kWriteDest = "Error: Can't write the destination file.";
constexpr const char* kHexInvalid = "Error: The supplied HEX file is invalid.";
constexpr const char* kElfInvalid = "Error: The supplied ELF/AXF file is invalid.";
// Unlike the messages around it, this one has no "Error: " in front. info gives it for an empty
// file as well as for plain text.
constexpr const char* kNeither =
    "none of the formats info reads: Intel HEX, S-records, ELF, UF2 or TI-TXT";
constexpr const char* kNoRecord = " (no record at all)";
// Shared by three situations that only the reason in parentheses tells apart: no program headers,
// an object file not linked yet, and headers with nothing to load.
constexpr const char* kNoSegment = "Error: No program segment is found inside the ELF/AXF file.";
// The destination is the source: each conversion's own text, from the conversion table.
const char* Identical(Conversion conversion) {
    return RowOf(conversion).identicalError;
}
// Looked up while the globals are initialised, so it must stay above the tables that pass it to
// Line.
const char* const kSwapIdentical = Identical(Conversion::Swap);

// One call that must exit with status 1 and print nothing on standard output; the tests check
// both, so a row holds neither.
struct FailureCase {
    std::vector<std::string> arguments;
    // The complete standard error, not a part of it.
    std::string err;
};

const FailureCase kFailures[] = {
    {{"hex2bin", "missing.hex", "out.bin"}, Line("missing.hex", kOpenSource)},
    // Named as given: backslashes, spaces and letters outside ASCII pass through unchanged.
    {{"hex2bin", "no\\such folder\\fw.hex", "out.bin"},
     Line("no\\such folder\\fw.hex", kOpenSource)},
    {{"swap", "odd.bin", "Prüfstand ü/fw.bin"}, Line("Prüfstand ü/fw.bin", kCreateDest)},
    {{"info", "last \"good\" build\\"}, Line("last \"good\" build\\", kOpenSource)},
    {{"hex2bin", "folder", "out.bin"}, Line("folder", kReadSource + kFolder)},
    {{"elf2bin", "folder", "out.bin"}, Line("folder", kReadSource + kFolder)},
    {{"hex2bin", "gaps.hex", "folder"}, Line("folder", kCreateDest)},
    {{"hex2bin", "gaps.hex", "no/such/folder.bin"}, Line("no/such/folder.bin", kCreateDest)},
    {{"swap", "odd.bin", "./odd.bin"}, Line("./odd.bin", kSwapIdentical)},
    {{"swap", "odd.bin", "hard.bin"}, Line("hard.bin", kSwapIdentical)},
    {{"hex2bin", "gaps.hex", "gaps.hex"}, Line("gaps.hex", Identical(Conversion::Hex2Bin))},
    {{"elf2bin", "ram-le.elf", "folder/../ram-le.elf", "--all-in-one"},
     Line("folder/../ram-le.elf", Identical(Conversion::Elf2Bin))},
    // Multiple mode would write fw-0.bin, fw-1.bin and fw-2.bin: fw-1.bin is the source.
    {{"elf2bin", "fw-1.bin", "fw.bin", "--multiple"},
     Line("fw-1.bin", Identical(Conversion::Elf2Bin))},
    {{"info", "missing.hex"}, Line("missing.hex", kOpenSource)},
    {{"info", "folder"}, Line("folder", kReadSource + kFolder)},
    // Where and why: the line or the program header, and the reason.
    {{"info", "random.bin"},
     Line("random.bin:439", kHexInvalid + std::string(" (bad character ')' in column 2)"))},
    {{"info", "empty.bin"}, Line("empty.bin", kNeither)},
    {{"info", "notes.txt"}, Line("notes.txt", kNeither)},
    {{"info", "bad.hex"},
     Line("bad.hex:1", kHexInvalid + std::string(" (checksum F3, the record needs F2)"))},
    {{"info", "text.elf"},
     Line("text.elf", kElfInvalid + std::string(" (unknown byte order 120)"))},
};

// The same for a FIFO, symbolic links and a full device.
const FailureCase kSpecialFileFailures[] = {
    {{"swap", "pipe", "out.bin"}, Line("pipe", kReadSource + kFifo)},
    {{"swap", "odd.bin", "pipe"}, Line("pipe", kCreateDest)},
    {{"elf2hex", "ram-le.elf", "pipe", "--all-in-one"}, Line("pipe", kCreateDest)},
    {{"swap", "odd.bin", "link.bin"}, Line("link.bin", kSwapIdentical)},
    {{"swap", "link.bin", "odd.bin"}, Line("odd.bin", kSwapIdentical)},
    {{"bin2hex", "odd.bin", "link.bin", "--base", "0"},
     Line("link.bin", Identical(Conversion::Bin2Hex))},
    {{"elf2hex", "ram-le.elf", "link.elf", "--multiple"},
     Line("link.elf", Identical(Conversion::Elf2Hex))},
    {{"bin2hex", "odd.bin", "/dev/full", "--base", "0"}, Line("/dev/full", kWriteDest)},
    {{"hex2bin", "gaps.hex", "/dev/full"}, Line("/dev/full", kWriteDest)},
    {{"swap", "odd.bin", "/dev/full"}, Line("/dev/full", kWriteDest)},
    {{"elf2bin", "ram-le.elf", "/dev/full", "--all-in-one"}, Line("/dev/full", kWriteDest)},
    {{"elf2hex", "one-header.elf", "/dev/full"}, Line("/dev/full", kWriteDest)},
};

// Conversions of bad sources: the line or the program header and the reason on the one line.
const FailureCase kBadSources[] = {
    {{"hex2bin", "notes.txt", "out.bin"}, Line("notes.txt", std::string(kHexInvalid) + kNoRecord)},
    {{"hex2bin", "empty.bin", "out.bin"}, Line("empty.bin", std::string(kHexInvalid) + kNoRecord)},
    {{"hex2bin", "cr.hex", "out.bin"},
     Line("cr.hex:3", kHexInvalid + std::string(" (checksum FB, the record needs FA)"))},
    {{"hex2bin", "type.hex", "out.bin"},
     Line("type.hex:3", kHexInvalid + std::string(" (unknown record type 06)"))},
    {{"elf2bin", "cut.elf", "out.bin"},
     Line("cut.elf: program header 0",
          kElfInvalid + std::string(" (segment bytes past the end of the file)"))},
    {{"elf2bin", "none.elf", "out.bin"},
     Line("none.elf", kNoSegment + std::string(" (no program headers)"))},
    {{"elf2hex", "x.o", "out.hex"},
     Line("x.o", kNoSegment + std::string(" (no program headers: an object file, link it first)"))},
    {{"elf2bin", "--load-address", "note.elf", "out.bin"},
     Line("note.elf",
          kNoSegment + std::string(" (no loadable program header with bytes in the file)"))},
};

// Here the destination is a new name, so the check is that none appears. In cut.elf, for example,
// header 0 claims 0x100 bytes where the file has 4, and the expected subject is "cut.elf: program
// header 0".
TEST(Failures, BadSourcesSayWhereAndWhy) {
    for (const FailureCase& c : kBadSources) {
        // Added to each check, because a failed comparison inside the loop would not tell which
        // row it belongs to.
        const std::string call = testing::PrintToString(c.arguments);
        TempDir dir;
        WriteFolder(dir);
        const clitest::Outcome got = clitest::Run(dir, c.arguments);
        EXPECT_EQ(got.status, 1) << call;
        EXPECT_EQ(got.out, "") << call;
        EXPECT_EQ(got.err, c.err) << call;
        // Both names are looked for whichever one the row uses, so a row may name either as its
        // destination.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bin")) << call;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.hex")) << call;
    }
}

// An object file, as the assembler writes it (no program headers and an entry size of 0), gets
// the same line from every command that reads ELF/AXF files, info included.
TEST(Failures, ObjectFileGetsOneReasonEverywhere) {
    TempDir dir;
    WriteFolder(dir);
    // x.o already has a count of 0 and type REL; clearing the entry size as well shows that the
    // reason comes from the count. A reader that checked the entry size first would give another
    // message.
    testfiles::Bytes object = testfiles::ReadFile(dir / "x.o");
    clitest::PutLittle(object, 42, 0, 2); // e_phentsize
    testfiles::WriteFile(dir / "as.o", object);
    // merge takes its output first, so as.o is the input there, and info has no output. convert
    // and merge get no --from and still have to report as.o as an ELF/AXF file.
    const std::vector<std::vector<std::string>> calls = {
        {"elf2bin", "as.o", "out.bin"},
        {"elf2bin", "as.o", "out.bin", "--load-address"},
        {"elf2hex", "as.o", "out.hex"},
        {"elf2hex", "as.o", "out.hex", "--load-address"},
        {"convert", "as.o", "out.bin"},
        {"merge", "out.hex", "as.o"},
        {"info", "as.o"},
    };
    // One folder serves these calls in turn. The two checks at the end of each round make sure
    // that the next call also starts without an output.
    for (const auto& call : calls) {
        const clitest::Outcome got = clitest::Run(dir, call);
        EXPECT_EQ(got.status, 1) << testing::PrintToString(call);
        EXPECT_EQ(got.err, Line("as.o", kNoSegment + std::string(" (no program headers: an "
                                                                 "object file, link it first)")))
            << testing::PrintToString(call);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.hex"));
    }
}

// info --json gives the failure as fields too, beside the error line.
TEST(Failures, InfoJsonCarriesWhereAndWhy) {
    TempDir dir;
    WriteFolder(dir);
    // The name in the JSON stays "cr.hex" and the line is a number of its own, while the error
    // line joins them as "cr.hex:3".
    const clitest::Outcome hex = clitest::Run(dir, {"info", "--json", "cr.hex"});
    EXPECT_EQ(hex.status, 1);
    EXPECT_EQ(hex.out, "{\"file\":\"cr.hex\",\"format\":\"ihex\",\"error\":{\"message\":\"" +
                           std::string(kHexInvalid) +
                           "\",\"line\":3,\"reason\":\"checksum FB, the record needs FA\"}}\n");
    EXPECT_EQ(hex.err,
              Line("cr.hex:3", kHexInvalid + std::string(" (checksum FB, the record needs FA)")));
    const clitest::Outcome elf = clitest::Run(dir, {"info", "--json", "text.elf"});
    EXPECT_EQ(elf.status, 1);
    // There is no "line" key here, as the fault lies in a binary header and not on a line of text.
    EXPECT_EQ(elf.out, "{\"file\":\"text.elf\",\"format\":\"elf\",\"error\":{\"message\":\"" +
                           std::string(kElfInvalid) +
                           "\",\"reason\":\"unknown byte order 120\"}}\n");
    const clitest::Outcome neither = clitest::Run(dir, {"info", "--json", "notes.txt"});
    EXPECT_EQ(neither.status, 1);
    // With no format recognised, the format is "none" and the error has its message alone, without
    // line or reason.
    EXPECT_EQ(neither.out, "{\"file\":\"notes.txt\",\"format\":\"none\",\"error\":{\"message\":\"" +
                               std::string(kNeither) + "\"}}\n");
}

// Runs one row in a folder of its own and compares snapshots from before and after. A temporary
// file left behind shows as a new name, a damaged source or destination as other bytes, a deleted
// file as a missing name. Times and permissions are not compared.
void ExpectOneLineAndNothingTouched(const FailureCase& c) {
    const std::string call = testing::PrintToString(c.arguments);
    TempDir dir;
    WriteFolder(dir);
    // Taken after the folder is complete and before the call, so the call is the one thing that
    // can make the two differ.
    const auto before = Snapshot(dir);
    const clitest::Outcome got = clitest::Run(dir, c.arguments);
    EXPECT_EQ(got.status, 1) << call;
    EXPECT_EQ(got.out, "") << call;
    EXPECT_EQ(got.err, c.err) << call;
    EXPECT_EQ(Snapshot(dir), before) << call;
}

TEST(Failures, ReportOneLineAndTouchNothing) {
    for (const FailureCase& c : kFailures)
        ExpectOneLineAndNothingTouched(c);
}

TEST(Failures, SpecialFilesReportOneLineAndTouchNothing) {
    // Has to come before the loop: WriteFolder makes no FIFO and no symbolic link on Windows, so
    // the rows would fail for want of their files.
    SKIP_ON_WINDOWS("FIFOs, symbolic links and /dev/full");
    for (const FailureCase& c : kSpecialFileFailures)
        ExpectOneLineAndNothingTouched(c);
}

struct UsageCase {
    std::vector<std::string> arguments;
    // Text the reason line must hold, and the command of the usage line ("" for the program's).
    std::string reason;
    // Left empty, it asks just for "usage: morvane-cli " at the start of the usage line.
    std::string command;
};

// Some of these can't be decided from the words alone. ram-le.elf needs --multiple or --all-in-one
// because it has several headers, and the reason for flash-le.elf counts the 2 in the file. A
// source with one header, as in the one-header.elf row above, needs neither option.
const UsageCase kWrongUsage[] = {
    {{}, "no command", ""},
    {{"nosuch", "a", "b"}, "unknown command 'nosuch'", ""},
    {{"hex2bin", "gaps.hex"}, "SRC and DST", "hex2bin"},
    {{"hex2bin", "gaps.hex", "out.bin", "extra"}, "unexpected argument 'extra'", "hex2bin"},
    {{"swap", "odd.bin", "out.bin", "--base", "0"}, "unknown option '--base'", "swap"},
    {{"bin2hex", "odd.bin", "out.hex"}, "--base ADDR", "bin2hex"},
    {{"bin2hex", "odd.bin", "out.hex", "--base"}, "--base needs an address", "bin2hex"},
    {{"bin2hex", "odd.bin", "out.hex", "--base", "0xG1"}, "--base '0xG1' is no address", "bin2hex"},
    {{"elf2bin", "ram-le.elf", "fw.bin"},
     "give --multiple (one file each) or --all-in-one",
     "elf2bin"},
    {{"elf2hex", "flash-le.elf", "fw.hex", "--load-address"},
     "2 loadable program headers",
     "elf2hex"},
    {{"elf2bin", "ram-le.elf", "fw.bin", "--multiple", "--all-in-one"},
     "--multiple and --all-in-one exclude each other",
     "elf2bin"},
    {{"elf2hex", "ram-le.elf", "fw.hex", "--multiple=1"}, "'--multiple' takes no value", "elf2hex"},
    {{"info", "gaps.hex", "--load-address"}, "unknown option '--load-address'", "info"},
    {{"info"}, "FILE is missing", "info"},
    // No standard input or output in place of a file.
    {{"hex2bin", "gaps.hex", "-"}, "sources and destinations are files", "hex2bin"},
    {{"swap", "-", "out.bin"}, "sources and destinations are files", "swap"},
    {{"info", "-"}, "sources and destinations are files", "info"},
};

// Wrong usage exits with 2, which sets it apart from the 1 of a request that was understood but
// failed.
TEST(Failures, WrongUsageGivesTheReasonAndAUsageLine) {
    for (const UsageCase& c : kWrongUsage) {
        const std::string call = testing::PrintToString(c.arguments);
        TempDir dir;
        WriteFolder(dir);
        const auto before = Snapshot(dir);
        const clitest::Outcome got = clitest::Run(dir, c.arguments);
        EXPECT_EQ(got.status, 2) << call;
        EXPECT_EQ(got.out, "") << call;
        const size_t feed = got.err.find('\n');
        // Stops the test here if there is no line feed: feed + 1 would wrap round to 0 and the
        // whole text would be taken for the usage line.
        ASSERT_NE(feed, std::string::npos) << call;
        const std::string reason = got.err.substr(0, feed);
        const std::string usage = got.err.substr(feed + 1);
        EXPECT_TRUE(reason.starts_with("morvane-cli: ")) << call << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << call << reason;
        EXPECT_TRUE(usage.starts_with("usage: morvane-cli " + c.command)) << call << usage;
        // One line feed after the reason's own makes two lines in the whole output.
        EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 1) << call << usage;
        EXPECT_EQ(Snapshot(dir), before) << call;
    }
}

TEST(Failures, HelpAndVersion) {
    TempDir dir;
    const clitest::Outcome help = clitest::Run(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* command : {"hex2bin", "bin2hex", "elf2bin", "elf2hex", "swap", "info"}) {
        // The line feed and two spaces in front and the space behind pin the name to the start of
        // an entry in the list, so that "swap" is not found inside some other word or option.
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        const clitest::Outcome own = clitest::Run(dir, {command, "--help"});
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_TRUE(own.out.starts_with(std::string("usage: morvane-cli ") + command + " "))
            << own.out;
    }
    const clitest::Outcome version = clitest::Run(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // MORVANE_VERSION is a string literal macro, joined to its neighbours when the file is
    // compiled.
    EXPECT_EQ(version.out, "morvane-cli " MORVANE_VERSION "\n");
}

// The help and the manual page list every format of the engine's table with its extensions.
TEST(Failures, HelpAndManualPageNameEveryFormat) {
    TempDir dir;
    const std::string help = clitest::Run(dir, {"convert", "--help"}).out;
    const std::string manual = testfiles::ReadText(MORVANE_MANUAL);
    // The names joined with "|" in the order of the table, so the help and the manual page have to
    // keep that order too.
    std::string read, written;
    for (const FormatRow& row : Formats()) {
        if (row.read)
            read += (read.empty() ? "" : "|") + std::string(row.name);
        if (row.write)
            written += (written.empty() ? "" : "|") + std::string(row.name);
        // Builds the manual's entry as its roff source has it. A format N with extensions x and y
        // gives ".B N \fR(.x, .y", and the search below adds the closing parenthesis and line
        // feed, so an extension too many in the manual fails as well.
        std::string listed = std::string(".B ") + row.name + " \\fR(";
        for (size_t i = 0; i < row.extensions.size(); ++i) {
            listed += std::string(i ? ", ." : ".") + row.extensions[i];
            // The help of convert has to show the extensions of formats it can write; a format
            // that is read only is not looked up there.
            if (row.write) {
                EXPECT_NE(help.find(std::string(".") + row.extensions[i]), std::string::npos)
                    << row.extensions[i];
            }
        }
        EXPECT_NE(manual.find(listed + ")\n"), std::string::npos) << listed;
    }
    // The line feed at the end closes the list, so a format named in the help but not in the table
    // is caught too.
    EXPECT_NE(help.find("--from " + read + "\n"), std::string::npos) << read;
    EXPECT_NE(help.find("--to " + written + "\n"), std::string::npos) << written;
    // In roff source a dash is written \- and the quotes keep the space before the italic part, so
    // the search text has to carry both.
    EXPECT_NE(manual.find(".BI \\-\\-from \" " + read + "\"\n"), std::string::npos) << read;
    EXPECT_NE(manual.find(".BI \\-\\-to \" " + written + "\"\n"), std::string::npos) << written;
}

// The help and the manual page name every checksum of the catalogue, the sums and the CRC by
// parameters, and the options that store lengths and bytes.
TEST(Failures, HelpAndManualPageNameEveryChecksum) {
    TempDir dir;
    const std::string help = clitest::Run(dir, {"convert", "--help"}).out;
    std::string manual = testfiles::ReadText(MORVANE_MANUAL);
    // Drops the backslash of each roff "\-" so that options can be searched as typed: "\-\-set"
    // becomes "--set". Each pass removes one match, so the loop comes to an end.
    for (size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.erase(at, 1);
    std::vector<std::string> words = {"crc:width=W,poly=P,init=I,refin=B,refout=B,xorout=X",
                                      "--length RANGE@ADDR[:SIZE][:le|:be]", "--set ADDR=HEXBYTES"};
    // emplace_back is needed because a std::string is made from a std::string_view by an explicit
    // constructor, which push_back would not call.
    for (std::string_view name : ChecksumNames())
        words.emplace_back(name);
    for (const std::string& word : words) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
        // The manual page sets a name in bold, an option's value in italics.
        const bool named = manual.find(".B " + word) != std::string::npos ||
                           manual.find(".BR " + word) != std::string::npos ||
                           manual.find(".RB ( " + word) != std::string::npos;
        // The options and the crc: form are let through here, because the manual splits them into
        // bold and italic parts that no single word matches. The three searches after the loop
        // cover them.
        EXPECT_TRUE(named || word.starts_with("--") || word.starts_with("crc:")) << word;
    }
    // .BI sets its arguments in bold and italics by turns and joins them without the spaces, hence
    // the gaps in this text.
    EXPECT_NE(manual.find(".BI crc:width= W ,poly= P ,init= I ,refin= B ,refout= B ,xorout= X"),
              std::string::npos);
    EXPECT_NE(manual.find(".BI --length \" RANGE@ADDR"), std::string::npos);
    EXPECT_NE(manual.find(".BI --set \" ADDR=HEXBYTES\""), std::string::npos);
}

// What goes to standard output and can't be written there is a failure.
TEST(Failures, AFullStandardOutputFails) {
    SKIP_ON_WINDOWS("/dev/full and a POSIX shell");
    TempDir dir;
    clitest::WriteInputs(dir);
    for (const char* arguments : {"--help", "--version", "swap --help", "info gaps.hex"}) {
        // Goes through the shell itself, because standard output has to be /dev/full, where a
        // write fails as on a full disk. Standard error goes to a file that is read afterwards.
        const std::string command = "cd " + dir.path().string() + " && " + MORVANE_CLI + " " +
                                    arguments + " >/dev/full 2>.stderr";
        // The help and version calls exit with 0 when their output can be written, so the 1 comes
        // from the failed write alone.
        EXPECT_EQ(testfiles::Run(command), 1) << arguments;
        EXPECT_EQ(testfiles::ReadText(dir / ".stderr"),
                  "morvane-cli: standard output: Error: Can't write the destination file.\n")
            << arguments;
    }
}

} // namespace
