// Every command of morvane-cli against the window's results on the same inputs: the engine
// operations called as the job windows call them give the window's files and result codes, and
// morvane-cli must leave the same files (after a failure: none, where the window leaves its
// partial output), exit with 0 or 1 and print the window's message.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "conversions/bin_to_hex.h"
#include "conversions/byte_swap.h"
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/hex_reader.h"
#include "core/conversion_table.h"
#include "core/output_names.h"
#include "core/result.h"
#include "formats/bin/bin_image.h"
#include "formats/elf/elf_image.h"
#include "no_stop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testfiles::TempDir;

// A conversion's stream mode as the Linux window opens it, where text and binary are one: the
// Windows build's C runtime would turn each line feed of a text stream into CR LF.
std::string LinuxMode(const char* mode) {
    const std::string text(mode);
    return text.ends_with('b') ? text : text + "b";
}

// The job windows of BIN2HEX, HEX2BIN and Swap open both streams with their conversion's modes,
// then run the engine.
ResultCode WindowStreams(const TempDir& dir, Conversion conversion, const char* source,
                         const char* dest, const std::function<ResultCode(FILE*, FILE*)>& convert) {
    const ConversionRow& row = RowOf(conversion);
    FILE* in = std::fopen((dir / source).c_str(), LinuxMode(row.sourceMode).c_str());
    if (!in)
        return CONV_ERR_OPEN_SOURCE;
    FILE* out = std::fopen((dir / dest).c_str(), LinuxMode(row.destMode).c_str());
    if (!out) {
        std::fclose(in);
        return CONV_ERR_CREATE_DEST;
    }
    const ResultCode code = convert(in, out);
    std::fclose(in);
    std::fclose(out);
    return code;
}

std::function<ResultCode(const TempDir&)> Bin2HexJob(const char* source, uint32_t base) {
    return [=](const TempDir& dir) {
        return WindowStreams(
            dir, Conversion::Bin2Hex, source, "out.hex",
            [base](FILE* in, FILE* out) { return Bin2Hex(in, out, base, kNoStop); });
    };
}

std::function<ResultCode(const TempDir&)> Hex2BinJob(const char* source) {
    return [=](const TempDir& dir) {
        return WindowStreams(dir, Conversion::Hex2Bin, source, "out.bin",
                             [](FILE* in, FILE* out) { return Hex2Bin(in, out, kNoStop); });
    };
}

std::function<ResultCode(const TempDir&)> SwapJob(const char* source, const char* dest) {
    return [=](const TempDir& dir) {
        return WindowStreams(dir, Conversion::Swap, source, dest,
                             [](FILE* in, FILE* out) { return SwapBytes(in, out, kNoStop); });
    };
}

enum class Placement { Run, Load };
constexpr Placement kRun = Placement::Run;
constexpr Placement kLoad = Placement::Load;

// At load addresses the engine's ELF image reader gives the parts, one BIN file each (merged for
// All In One), named as Multiple mode names them.
ResultCode Elf2BinAtLoadAddresses(const std::string& source, const std::string& dest,
                                  int allInOne) {
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return CONV_ERR_OPEN_SOURCE;
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    ResultCode code = ReadElfParts(in, ElfImagePlacement::LoadAddresses, facts, parts, kNoStop);
    std::fclose(in);
    if (code == CONV_OK && allInOne) {
        MemoryImage merged = MergeElfParts(std::move(parts), facts);
        parts.clear();
        parts.push_back(std::move(merged));
    }
    const std::vector<std::string> names =
        OutputFileNames(dest, static_cast<int>(parts.size()), 0, ".bin");
    for (size_t i = 0; i < parts.size() && code == CONV_OK; ++i) {
        FILE* out = std::fopen(names[i].c_str(), "wb");
        code = WriteBinImage(parts[i], out, 0xFF, kNoStop);
        std::fclose(out);
    }
    return code;
}

std::function<ResultCode(const TempDir&)> Elf2BinJob(const char* source, const char* dest,
                                                     int allInOne, Placement placement) {
    return [=](const TempDir& dir) {
        return placement == kRun ? Elf2Bin(dir / source, dir / dest, allInOne, kNoStop)
                                 : Elf2BinAtLoadAddresses(dir / source, dir / dest, allInOne);
    };
}

std::function<ResultCode(const TempDir&)> Elf2HexJob(const char* source, const char* dest,
                                                     int allInOne, Placement) {
    return [=](const TempDir& dir) { return Elf2Hex(dir / source, dir / dest, allInOne, kNoStop); };
}

struct Case {
    std::vector<std::string> arguments;
    std::function<ResultCode(const TempDir&)> window;
    // The file a failure names: the source or the destination as given, with the line or the
    // program header; and the reason after the message.
    std::string subject{};
    std::string reason{};
};

const Case kCases[] = {
    {{"bin2hex", "small.bin", "out.hex", "--base", "0x0800FFF8"},
     Bin2HexJob("small.bin", 0x0800FFF8)},
    {{"bin2hex", "empty.bin", "out.hex", "--base=0"}, Bin2HexJob("empty.bin", 0)},
    {{"bin2hex", "one.bin", "out.hex", "--base", "0xFFFFFFFF"}, Bin2HexJob("one.bin", 0xFFFFFFFF)},
    {{"bin2hex", "two.bin", "out.hex", "--base", "0xFFFFFFFF"},
     Bin2HexJob("two.bin", 0xFFFFFFFF),
     "two.bin"},
    {{"bin2hex", "--base", "134217728", "random.bin", "out.hex"},
     Bin2HexJob("random.bin", 0x08000000)},
    {{"hex2bin", "gaps.hex", "out.bin"}, Hex2BinJob("gaps.hex")},
    {{"hex2bin", "bad.hex", "out.bin"},
     Hex2BinJob("bad.hex"),
     "bad.hex:1",
     "checksum F3, the record needs F2"},
    {{"hex2bin", "empty.bin", "out.bin"}, Hex2BinJob("empty.bin"), "empty.bin", "no record at all"},
    {{"swap", "odd.bin", "out.bin"}, SwapJob("odd.bin", "out.bin")},
    {{"swap", "empty.bin", "out.bin"}, SwapJob("empty.bin", "out.bin")},
    {{"swap", "-q", "random.bin", "old.bin"}, SwapJob("random.bin", "old.bin")},
    {{"elf2bin", "ram-le.elf", "fw.bin", "--multiple"},
     Elf2BinJob("ram-le.elf", "fw.bin", 0, kRun)},
    {{"elf2bin", "ram-le.elf", "fw.bin", "--all-in-one"},
     Elf2BinJob("ram-le.elf", "fw.bin", 1, kRun)},
    {{"elf2bin", "ram-be.elf", "fw.bin", "--all-in-one"},
     Elf2BinJob("ram-be.elf", "fw.bin", 1, kRun)},
    {{"elf2bin", "flash-le.elf", "fw.bin", "--all-in-one"},
     Elf2BinJob("flash-le.elf", "fw.bin", 1, kRun)},
    {{"elf2bin", "flash-le.elf", "fw.bin", "--all-in-one", "--load-address"},
     Elf2BinJob("flash-le.elf", "fw.bin", 1, kLoad)},
    {{"elf2bin", "--load-address", "flash-be.elf", "fw.bin", "--multiple"},
     Elf2BinJob("flash-be.elf", "fw.bin", 0, kLoad)},
    {{"elf2bin", "one-header.elf", "fw.bin"}, Elf2BinJob("one-header.elf", "fw.bin", 0, kRun)},
    {{"elf2bin", "text.elf", "fw.bin", "--multiple"},
     Elf2BinJob("text.elf", "fw.bin", 0, kRun),
     "text.elf",
     "unknown byte order 120"},
    {{"elf2hex", "ram-le.elf", "fw.hex", "--multiple"},
     Elf2HexJob("ram-le.elf", "fw.hex", 0, kRun)},
    {{"elf2hex", "-q", "ram-be.elf", "fw.hex", "--all-in-one"},
     Elf2HexJob("ram-be.elf", "fw.hex", 1, kRun)},
    {{"elf2hex", "flash-le.elf", "fw.hex", "--all-in-one"},
     Elf2HexJob("flash-le.elf", "fw.hex", 1, kRun)},
};

std::string Describe(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += argument + " ";
    return text;
}

TEST(Commands, LeaveTheWindowsFilesAndMessages) {
    for (const Case& c : kCases) {
        const std::string call = Describe(c.arguments);
        TempDir cli;
        TempDir window;
        clitest::WriteInputs(cli);
        clitest::WriteInputs(window);

        const ResultCode expected = c.window(window);
        const clitest::Outcome got = clitest::Run(cli, c.arguments);
        EXPECT_EQ(got.status, expected == CONV_OK ? 0 : 1) << call;
        EXPECT_EQ(got.out, "") << call;
        const std::string reason = c.reason.empty() ? "" : " (" + c.reason + ")";
        EXPECT_EQ(got.err, expected == CONV_OK ? std::string()
                                               : "morvane-cli: " + c.subject + ": " +
                                                     ResultMessage(expected) + reason + "\n")
            << call;
        // A failed job leaves its partial output in the window; on the command line it
        // leaves the folder as it was.
        const TempDir inputs;
        clitest::WriteInputs(inputs);
        const TempDir& model = expected == CONV_OK ? window : inputs;
        const std::vector<std::string> names = clitest::FileNames(model);
        ASSERT_EQ(clitest::FileNames(cli), names) << call;
        for (const std::string& name : names)
            EXPECT_EQ(testfiles::ReadFile(cli / name), testfiles::ReadFile(model / name))
                << call << name;
    }
}

struct BaseForm {
    const char* text;
    int status;      // 0 placed, 2 refused as wrong usage
    uint32_t placed; // where the first byte lands
};

// --base: 0x and 1 to 8 hex digits, or decimal without a leading zero; the mistypes that the
// window's lenient reading would place somewhere are refused before any file is touched.
const BaseForm kBaseForms[] = {
    {"0x08000000", 0, 0x08000000},
    {"0X20000000", 0, 0x20000000},
    {"0x1", 0, 0x1},
    {"0xffffffff", 0, 0xFFFFFFFF},
    {"0x00000010", 0, 0x10},
    {"134217728", 0, 0x08000000},
    {"0", 0, 0},
    {"4294967295", 0, 0xFFFFFFFF},
    {"08000000", 2, 0},
    {"00", 2, 0},
    {" 0x08000000", 2, 0},
    {"0x08000000 ", 2, 0},
    {"0x0800000G", 2, 0},
    {"0x1_000", 2, 0},
    {"12abc", 2, 0},
    {"0x8000000000", 2, 0},
    {"0x100000000", 2, 0},
    {"4294967296", 2, 0},
    {"9999999999", 2, 0},
    {"-16", 2, 0},
    {"+16", 2, 0},
    {"0x", 2, 0},
    {"x10", 2, 0},
    {"FF", 2, 0},
    {"", 2, 0},
};

TEST(Commands, BaseTakesTwoStrictForms) {
    for (const BaseForm& form : kBaseForms) {
        TempDir cli;
        TempDir window;
        clitest::WriteInputs(cli);
        clitest::WriteInputs(window);
        const clitest::Outcome got = clitest::Run(
            cli, {"bin2hex", "one.bin", "out.hex", std::string("--base=") + form.text});
        EXPECT_EQ(got.status, form.status) << '"' << form.text << '"';
        if (form.status == 0) {
            ASSERT_EQ(Bin2HexJob("one.bin", form.placed)(window), CONV_OK);
            EXPECT_EQ(testfiles::ReadFile(cli / "out.hex"), testfiles::ReadFile(window / "out.hex"))
                << '"' << form.text << '"';
            continue;
        }
        EXPECT_EQ(got.err, "morvane-cli: --base '" + std::string(form.text) +
                               "' is no address: write 0x and 1 to 8 hexadecimal digits "
                               "(0x08000000) or a decimal number without a leading zero "
                               "(134217728)\nusage: morvane-cli bin2hex [-q] SRC DST --base ADDR\n")
            << '"' << form.text << '"';
        EXPECT_FALSE(std::filesystem::exists(cli / "out.hex")) << '"' << form.text << '"';
    }
}

// info shows the HEX info window's two figures, from the same scan of the file.
TEST(Commands, InfoGivesTheHexInfoFigures) {
    TempDir dir;
    clitest::WriteInputs(dir);
    ASSERT_EQ(
        clitest::Run(dir, {"bin2hex", "random.bin", "random.hex", "--base", "0x0800FFF8"}).status,
        0);
    ASSERT_EQ(clitest::Run(dir, {"elf2hex", "ram-le.elf", "ram.hex", "--all-in-one"}).status, 0);
    for (const char* file : {"gaps.hex", "random.hex", "ram.hex"}) {
        uint32_t length = 0;
        uint32_t lowest = 0;
        FILE* stream = std::fopen((dir / file).c_str(), "rb");
        ASSERT_EQ(HexScan(stream, &length, &lowest, kNoStop), CONV_OK) << file;
        std::fclose(stream);

        char text[128];
        std::snprintf(text, sizeof text, "Base address:  0x%08X\nTotal length:  0x%X (%u bytes)\n",
                      lowest, length, length);
        const clitest::Outcome report = clitest::Run(dir, {"info", file});
        EXPECT_EQ(report.status, 0) << file;
        EXPECT_NE(report.out.find(text), std::string::npos) << file << "\n" << report.out;
        std::snprintf(text, sizeof text, "\"baseAddress\":%u,\"totalLength\":%u,", lowest, length);
        const clitest::Outcome json = clitest::Run(dir, {"info", file, "--json"});
        EXPECT_EQ(json.status, 0) << file;
        EXPECT_NE(json.out.find(text), std::string::npos) << file << "\n" << json.out;
    }
}

} // namespace
