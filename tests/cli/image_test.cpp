// convert and merge against SRecord's srec_cat and binutils' objcopy, byte for byte, as tables
// over the committed fixtures: every pair of formats, each S-record width, each overlap policy,
// crop and fill, offsets, excludes and swaps, the checksums, and objcopy's --load-address image on
// five architectures.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "cli_oracle.h"
#include "formats/elf/elf_definitions.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <string>
#include <vector>

namespace {

using clitest::Shell;

using testfiles::Bytes;
using testfiles::TempDir;

void Ours(const TempDir& dir, const std::vector<std::string>& arguments) {
    const clitest::Outcome outcome = clitest::Run(dir, arguments);
    std::string call;
    for (const std::string& argument : arguments)
        call += argument + " ";
    EXPECT_EQ(outcome.status, 0) << call << "\n" << outcome.err;
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The lines of an S-record text without its S0 header and S5/S6 count, which objcopy writes
// differently (its file name; no count).
std::string SrecBody(const std::string& text) {
    std::string body;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at + 1);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("S0", 0) != 0 && line.rfind("S5", 0) != 0 && line.rfind("S6", 0) != 0)
            body += line;
    }
    return WithoutCarriageReturns(body);
}

void CopyFixture(const TempDir& dir, const std::string& name) {
    testfiles::WriteFile(dir / name, testfiles::ReadFile(std::string(ELF_TEST_DATA) + "/" + name));
}

// Two pieces of data with a gap, below and above a 64 KiB boundary, as BIN, Intel HEX and
// S-records made by srec_cat.
void WriteImageInputs(const TempDir& dir) {
    testfiles::WriteFile(dir / "a.bin", clitest::PatternBytes(3000));
    Bytes second = clitest::PatternBytes(700);
    std::reverse(second.begin(), second.end());
    testfiles::WriteFile(dir / "b.bin", second);
    const std::string pieces = "a.bin -binary -offset 0x0800F000 b.bin -binary -offset 0x08010100";
    Shell(dir, "srec_cat " + pieces + " -execution-start-address 0x0800F101 -o in.hex -Intel");
    Shell(dir, "srec_cat " + pieces + " -execution-start-address 0x0800F101 -o in.s37 -Motorola");
    Shell(dir, "srec_cat '(' '(' " + pieces + " ')' -fill 0xFF -over '(' " + pieces +
                   " ')' ')' -offset -0x0800F000 -o in.bin -binary");
}

// srec_cat's reading of each input as S-records; ELF files go through their own objcopy.
struct Input {
    std::vector<std::string> operand; // convert's IN (with options it needs)
    std::string oracle;               // the srec_cat input that holds the same image
    std::string prepare;              // a command that makes the oracle's input, or ""
    std::string low;                  // the lowest address, hexadecimal
};

TEST(ImageOracles, ConvertsEveryPairOfFormats) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    const Input inputs[] = {
        {{"in.bin@0x0800F000"}, "in.bin -binary -offset 0x0800F000", "", "0800F000"},
        {{"in.hex"}, "in.hex -Intel", "", "0800F000"},
        {{"in.s37"}, "in.s37 -Motorola", "", "0800F000"},
        // Two files joined with cat: read on after the first termination record, whose start
        // address stays.
        {{"joined.s19"},
         "joined.s19 -Motorola",
         "srec_cat a.bin -binary -offset 0x0800F000 -execution-start-address 0x0800F101 -o "
         "boot.s19 -Motorola -disable=data-count && srec_cat b.bin -binary -offset 0x08010100 "
         "-execution-start-address 0x08010101 -o app.s19 -Motorola -disable=data-count && cat "
         "boot.s19 app.s19 "
         ">joined.s19",
         "0800F000"},
        {{"flash-le.elf"},
         "ref.srec -Motorola",
         "arm-none-eabi-objcopy -O srec flash-le.elf ref.srec",
         "08000000"},
        {{"rv64.elf"},
         "ref.srec -Motorola",
         "riscv64-unknown-elf-objcopy -O srec rv64.elf ref.srec",
         "08000000"},
        {{"aarch64-be.elf"},
         "ref.srec -Motorola",
         "aarch64-linux-gnu-objcopy -O srec aarch64-be.elf ref.srec",
         "40000000"},
    };
    for (const Input& input : inputs) {
        TempDir dir;
        WriteImageInputs(dir);
        for (const char* fixture : {"flash-le.elf", "rv64.elf", "aarch64-be.elf"})
            CopyFixture(dir, fixture);
        if (!input.prepare.empty())
            Shell(dir, input.prepare);
        const std::string& in = input.operand[0];
        const std::string& low = input.low;

        Ours(dir, {"convert", in, "ours.s37", "--srec-address-bytes", "4"});
        EXPECT_EQ(
            testfiles::ReadText(dir / "ours.s37"),
            Shell(dir, "srec_cat " + input.oracle + " -o - -Motorola -header '' -Address_Length 4"))
            << in;

        Ours(dir, {"convert", in, "ours.hex"});
        EXPECT_EQ(WithoutCarriageReturns(testfiles::ReadText(dir / "ours.hex")),
                  Shell(dir, "srec_cat " + input.oracle + " -o - -Intel -Output_Block_Size 16"))
            << in;

        Ours(dir, {"convert", in, "ours.bin"});
        Shell(dir, "srec_cat " + input.oracle +
                       " -o all.srec -Motorola && objcopy -I srec -O binary --gap-fill 0xff "
                       "all.srec image.bin");
        EXPECT_EQ(testfiles::ReadFile(dir / "ours.bin"), testfiles::ReadFile(dir / "image.bin"))
            << in;

        // And back: each output read as input gives the same S-records again.
        for (const char* again : {"ours.hex", "ours.s37"}) {
            Ours(dir, {"convert", again, "again.s37", "--srec-address-bytes", "4"});
            EXPECT_EQ(testfiles::ReadText(dir / "again.s37"), testfiles::ReadText(dir / "ours.s37"))
                << in << " via " << again;
        }
        Ours(dir, {"convert", "ours.bin@0x" + low, "again.bin", "--to", "bin"});
        EXPECT_EQ(testfiles::ReadFile(dir / "again.bin"), testfiles::ReadFile(dir / "ours.bin"))
            << in;

        // TI-TXT is srec_cat's text with CR LF line ends; it and UF2, which has no peer here,
        // give the same BIN again.
        Ours(dir, {"convert", in, "ours.txt"});
        EXPECT_EQ(WithoutCarriageReturns(testfiles::ReadText(dir / "ours.txt")),
                  Shell(dir, "srec_cat " + input.oracle + " -o - -Texas_Instruments_TeXT"))
            << in;
        Ours(dir, {"convert", in, "ours.uf2", "--uf2-family", "STM32F4"});
        for (const char* again : {"ours.txt", "ours.uf2"}) {
            Ours(dir, {"convert", again, "again.bin"});
            EXPECT_EQ(testfiles::ReadFile(dir / "again.bin"), testfiles::ReadFile(dir / "ours.bin"))
                << in << " via " << again;
        }
    }
}

// The formats written only, from the command line: a Verilog memory that srec_cat reads as the
// image, a C header that gcc compiles into a program giving back the inputs, a DfuSe file that
// dfu-suffix accepts with the IDs given. The engine's tests hold each to its peers in every
// width and byte order.
TEST(ImageOracles, WrittenOnlyFormatsAgainstTheirPeers) {
    SKIP_ON_WINDOWS("SRecord, gcc and dfu-util run as oracles");
    if (testfiles::Run("(command -v gcc && command -v dfu-suffix) >/dev/null") != 0)
        GTEST_SKIP() << "gcc and dfu-suffix (package dfu-util) are needed";
    TempDir dir;
    WriteImageInputs(dir);
    const std::string image = "srec_cat in.hex -Intel -o - -Intel -disable=exec-start-address";
    Ours(dir, {"convert", "in.hex", "ours.mem", "--word-width", "32", "--byte-order", "be"});
    EXPECT_EQ(Shell(dir, "srec_cat ours.mem -vmem -o - -Intel"), Shell(dir, image));
    Ours(dir, {"merge", "ours.vmem", "in.hex", "--word-width", "16"});
    EXPECT_EQ(Shell(dir, "srec_cat ours.vmem -vmem -byte-swap 2 -o - -Intel"), Shell(dir, image));

    // The elements' bytes in memory are the image's on a little-endian host (x86, ARM).
    Ours(dir, {"convert", "in.hex", "fw.h", "--word-width", "16", "--c-name", "fw", "--c-const"});
    testfiles::WriteText(dir / "main.c",
                         "#include <stdio.h>\n#include \"fw.h\"\n"
                         "int main(void) {\n"
                         "    FILE* a = fopen(\"0.bin\", \"wb\");\n"
                         "    FILE* b = fopen(\"1.bin\", \"wb\");\n"
                         "    fwrite(fw_0, 1, sizeof fw_0, a);\n"
                         "    fwrite(fw_1, 1, sizeof fw_1, b);\n"
                         "    printf(\"%08X %u %08X %u\\n\", (unsigned)fw_0_address,\n"
                         "           (unsigned)fw_0_length, (unsigned)fw_1_address,\n"
                         "           (unsigned)fw_1_length);\n"
                         "    return fclose(a) != 0 || fclose(b) != 0;\n"
                         "}\n");
    EXPECT_EQ(Shell(dir, "gcc -std=c99 -Wall -Wextra -Werror -o back main.c && ./back"),
              "0800F000 3000 08010100 700\n");
    EXPECT_EQ(testfiles::ReadFile(dir / "0.bin"), testfiles::ReadFile(dir / "a.bin"));
    EXPECT_EQ(testfiles::ReadFile(dir / "1.bin"), testfiles::ReadFile(dir / "b.bin"));

    Ours(dir, {"convert", "in.hex", "ours.dfu", "--dfu-vendor", "0x1209", "--dfu-product", "0x2002",
               "--dfu-device", "0x0100"});
    const std::string suffix = Shell(dir, "dfu-suffix --check ours.dfu");
    EXPECT_NE(suffix.find("BCD device:\t0x0100\nProduct ID:\t0x2002\nVendor ID:\t0x1209"),
              std::string::npos)
        << suffix;
}

TEST(ImageOracles, SrecordWidthsAgainstSrecCatAndObjcopy) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Width {
        std::string bytes;
        std::string address;
    };
    const Width widths[] = {{"2", "0x1000"}, {"3", "0x012000"}, {"4", "0x08000000"}};
    for (const Width& width : widths) {
        TempDir dir;
        testfiles::WriteFile(dir / "in.bin", clitest::PatternBytes(1000));
        for (const char* length : {"16", "32", "7"}) {
            Ours(dir, {"convert", "in.bin@" + width.address, "ours.srec", "--srec-address-bytes",
                       width.bytes, "--record-length", length, "--start-address", width.address});
            const std::string ours = testfiles::ReadText(dir / "ours.srec");
            EXPECT_EQ(ours, Shell(dir, "srec_cat in.bin -binary -offset " + width.address +
                                           " -o - -Motorola -header '' -Address_Length " +
                                           width.bytes + " -Output_Block_Size " + length +
                                           " -Execution_Start_Address " + width.address))
                << width.bytes << " " << length;
            // objcopy picks the width from the highest address, as convert does by default.
            Ours(dir, {"convert", "in.bin@" + width.address, "auto.srec", "--record-length", length,
                       "--start-address", width.address});
            EXPECT_EQ(testfiles::ReadText(dir / "auto.srec"), ours) << width.bytes;
            Shell(dir, "objcopy -I binary -O srec --change-addresses " + width.address +
                           " --set-start 0 --srec-len " + length + " in.bin objcopy.srec");
            EXPECT_EQ(SrecBody(ours), SrecBody(testfiles::ReadText(dir / "objcopy.srec")))
                << width.bytes << " " << length;
        }
    }
}

TEST(ImageOracles, MergeAgainstSrecCatPerOverlapPolicy) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Policy {
        const char* name;
        const char* oracle; // srec_cat's inputs for the same merge
    };
    const char* boot = "boot.bin -binary";
    const char* app = "app.bin -binary -offset 0x300";
    const Policy policies[] = {
        {"first", "boot.bin -binary app.bin -binary -offset 0x300 -exclude -over boot.bin -binary"},
        {"last", "-multiple boot.bin -binary app.bin -binary -offset 0x300"},
    };
    TempDir dir;
    testfiles::WriteFile(dir / "boot.bin", clitest::PatternBytes(0x400));
    testfiles::WriteFile(dir / "app.bin", Bytes(0x500, 0x5A));
    for (const Policy& policy : policies) {
        Ours(dir, {"merge", "ours.s19", "boot.bin@0", "app.bin@0x300", "--overlap", policy.name});
        EXPECT_EQ(testfiles::ReadText(dir / "ours.s19"),
                  Shell(dir, std::string("srec_cat ") + policy.oracle +
                                 " -o - -Motorola -header '' -Address_Length 2"))
            << policy.name;
    }
    // Without a policy both tools refuse; parts that only touch are merged.
    EXPECT_NE(testfiles::Run("cd '" + dir.path().string() + "' && srec_cat " + boot + " " + app +
                             " -o /dev/null 2>/dev/null"),
              0);
    EXPECT_EQ(clitest::Run(dir, {"merge", "refused.s19", "boot.bin@0", "app.bin@0x300"}).status, 1);
    Ours(dir, {"merge", "ours.s19", "boot.bin@0", "app.bin@0x400"});
    EXPECT_EQ(testfiles::ReadText(dir / "ours.s19"),
              Shell(dir, "srec_cat boot.bin -binary app.bin -binary -offset 0x400 -o - -Motorola "
                         "-header '' -Address_Length 2"));
}

TEST(ImageOracles, CropAndFillAgainstSrecCat) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Case {
        std::vector<std::string> options;
        std::string filters;
    };
    const Case cases[] = {
        {{"--crop", "0x0800F100-0x08010200"}, "-crop 0x0800F100 0x08010200"},
        {{"--crop", "0x0800FF00+0x300"}, "-crop 0x0800FF00 0x08010200"},
        {{"--fill", "0xAA"}, "-fill 0xAA 0x0800F000 0x080103BC"},
        {{"--crop", "0x0800F800-0x08010400", "--fill", "0"},
         "-crop 0x0800F800 0x08010400 -fill 0 0x0800F800 0x08010400"},
        {{"--fill", "0x5A", "--fill-range", "0x0800FB00-0x08010180"},
         "-fill 0x5A 0x0800FB00 0x08010180"},
    };
    TempDir dir;
    WriteImageInputs(dir);
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", "in.hex", "ours.s37"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        Ours(dir, arguments);
        EXPECT_EQ(testfiles::ReadText(dir / "ours.s37"),
                  Shell(dir, "srec_cat in.hex -Intel " + c.filters + " -o - -Motorola -header ''"))
            << c.filters;
    }
}

// Moving inputs of every format, several crops, excludes and swaps against srec_cat's -offset,
// -crop, -exclude and -byte-swap, in the order the manual page gives: crop, exclude, fill, swap,
// checksums. srec_cat moves the start address as a byte of the swap; ours stays where the program
// starts, so its start is set again after the swap.
TEST(ImageOracles, OffsetsExcludesCropsAndSwapsAgainstSrecCat) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Case {
        std::vector<std::string> arguments; // IN (moved) and the options
        std::string oracle;                 // srec_cat's input and filters for the same image
    };
    const std::string start = " -execution-start-address 0x0800F101";
    const Case cases[] = {
        {{"in.hex@+0x1000"}, "in.hex -Intel -offset 0x1000"},
        {{"in.hex@-0x0800F000"}, "in.hex -Intel -offset -0x0800F000"},
        {{"in.s37@+0x20000000"}, "in.s37 -Motorola -offset 0x20000000"},
        {{"in.txt@-0x100"}, "in.txt -Texas_Instruments_TeXT -offset -0x100"},
        // UF2 holds no start address.
        {{"in.uf2@+0x10", "--start-address", "0x0800F111"}, "in.hex -Intel -offset 0x10"},
        {{"flash-le.elf@+0x10000000"}, "ref.srec -Motorola -offset 0x10000000"},
        // A BIN input is moved from 0, or from --base.
        {{"in.bin@+0x0800F000"}, "in.bin -binary -offset 0x0800F000"},
        {{"in.bin@-0x100", "--base", "0x0800F100"}, "in.bin -binary -offset 0x0800F000"},
        {{"in.hex", "--exclude", "0x0800F100-0x0800F200"},
         "in.hex -Intel -exclude 0x0800F100 0x0800F200"},
        {{"in.hex", "--exclude", "0x0800F000+0x10", "--exclude", "0x08010000-0x08010200"},
         "in.hex -Intel -exclude 0x0800F000 0x0800F010 -exclude 0x08010000 0x08010200"},
        {{"in.hex", "--crop", "0x0800F000-0x0800F400", "--crop", "0x08010200-0x08010300"},
         "in.hex -Intel -crop 0x0800F000 0x0800F400 0x08010200 0x08010300"},
        // Overlapping crops keep their union; an exclude inside a crop cuts it.
        {{"in.hex", "--crop", "0x0800F300-0x08010180", "--crop", "0x0800F100+0x300", "--exclude",
          "0x0800F400-0x0800F500"},
         "in.hex -Intel -crop 0x0800F100 0x08010180 -exclude 0x0800F400 0x0800F500"},
        // The fill fills the cropped ranges, and an excluded range inside the span it fills.
        {{"in.hex", "--crop", "0x0800F800-0x0800FC00", "--crop", "0x08010300-0x08010500", "--fill",
          "0"},
         "in.hex -Intel -crop 0x0800F800 0x0800FC00 0x08010300 0x08010500 -fill 0 0x0800F800 "
         "0x0800FC00 0x08010300 0x08010500"},
        {{"in.hex", "--exclude", "0x0800F100-0x0800F200", "--fill", "0xAA"},
         "in.hex -Intel -exclude 0x0800F100 0x0800F200 -fill 0xAA 0x0800F000 0x080103BC"},
        {{"in.hex", "--swap", "2"}, "in.hex -Intel -byte-swap 2" + start},
        {{"in.s37@+0x4", "--swap", "4"},
         "in.s37 -Motorola -offset 4 -byte-swap 4 -execution-start-address 0x0800F105"},
        {{"in.hex", "--crop", "0x0800F000-0x0800FBB8", "--crop", "0x08010100-0x08010380", "--swap",
          "8"},
         "in.hex -Intel -crop 0x0800F000 0x0800FBB8 0x08010100 0x08010380 -byte-swap 8" + start},
        {{"in.hex", "--swap", "8", "--fill", "0xFF", "--fill-range", "0x0800F000-0x080103C0"},
         "in.hex -Intel -fill 0xFF 0x0800F000 0x080103C0 -byte-swap 8" + start},
        // The checksum covers the swapped bytes, and is stored as it says (little-endian here).
        {{"in.hex", "--crop", "0x0800F000-0x0800FBB8", "--swap", "4", "--checksum",
          "crc32:0x0800F000-0x0800FBB8@0x0800FBB8"},
         "in.hex -Intel -crop 0x0800F000 0x0800FBB8 -byte-swap 4 -crc32-l-e 0x0800FBB8" + start},
    };
    TempDir dir;
    WriteImageInputs(dir);
    CopyFixture(dir, "flash-le.elf");
    Shell(dir, "arm-none-eabi-objcopy -O srec flash-le.elf ref.srec");
    Shell(dir, "srec_cat in.hex -Intel -o in.txt -Texas_Instruments_TeXT");
    Ours(dir, {"convert", "in.hex", "in.uf2"});
    // Both images in one layout, 16 bytes a record at multiples of 16, so that only the bytes
    // and the start address count (srec_cat breaks its records where its input's ended).
    const std::string layout = " -o - -Motorola -header '' -Address_Length 4 -Output_Block_Size 16 "
                               "-Output_Block_Alignment";
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", c.arguments[0], "ours.s37"};
        arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
        Ours(dir, arguments);
        EXPECT_EQ(Shell(dir, "srec_cat ours.s37 -Motorola" + layout),
                  Shell(dir, "srec_cat " + c.oracle + layout))
            << c.oracle;
    }
}

// What content sniffing would get wrong: a BIN image that starts as a record line is read as BIN
// with --from bin, and a HEX file with a comment line before its records is HEX, --base or not.
TEST(ImageOracles, FromNamesWhatTheContentWouldMislead) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    TempDir dir;
    WriteImageInputs(dir);
    for (const std::string& start : {std::string(":10"), std::string("S1")}) {
        Bytes bin(start.begin(), start.end());
        const Bytes rest = clitest::PatternBytes(300);
        bin.insert(bin.end(), rest.begin(), rest.end());
        testfiles::WriteFile(dir / "look-alike.bin", bin);
        const std::string oracle = "srec_cat look-alike.bin -binary -offset 0x08000000";

        Ours(dir, {"convert", "look-alike.bin@0x08000000", "ours.hex", "--from", "bin"});
        EXPECT_EQ(WithoutCarriageReturns(testfiles::ReadText(dir / "ours.hex")),
                  Shell(dir, oracle + " -o - -Intel -Output_Block_Size 16"))
            << start;
        Ours(dir, {"merge", "ours.s37", "--from=bin", "look-alike.bin", "--base", "0x08000000"});
        EXPECT_EQ(testfiles::ReadText(dir / "ours.s37"),
                  Shell(dir, oracle + " -o - -Motorola -header '' -Address_Length 4"))
            << start;
        Shell(dir, oracle + " -o look-alike.srec -Motorola && objcopy -I srec -O binary "
                            "look-alike.srec objcopy.bin");
        Ours(dir, {"convert", "look-alike.bin", "ours.bin", "--from", "bin", "--base", "0"});
        EXPECT_EQ(testfiles::ReadFile(dir / "ours.bin"), testfiles::ReadFile(dir / "objcopy.bin"))
            << start;
    }

    testfiles::WriteText(dir / "commented.hex", "; built by make, do not edit\r\n\r\n" +
                                                    testfiles::ReadText(dir / "in.hex"));
    const std::string oracle =
        Shell(dir, "srec_cat in.hex -Intel -o - -Intel -Output_Block_Size 16");
    const std::vector<std::vector<std::string>> calls = {
        {"convert", "commented.hex", "ours.hex"},
        {"convert", "commented.hex", "ours.hex", "--base", "0x08000000"},
        {"convert", "commented.hex", "ours.hex", "--from", "hex"},
        {"merge", "ours.hex", "commented.hex", "--base", "0x20000000"},
    };
    for (const std::vector<std::string>& call : calls) {
        Ours(dir, call);
        EXPECT_EQ(WithoutCarriageReturns(testfiles::ReadText(dir / "ours.hex")), oracle)
            << call.size();
    }
    EXPECT_EQ(Shell(dir, "srec_cat commented.hex -Intel -o - -Intel -Output_Block_Size 16"),
              oracle);
}

TEST(ImageOracles, ChecksumsAgainstCheckValuesAndSrecCat) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Case {
        std::string checksum;
        Bytes stored;       // over "123456789", after it
        std::string oracle; // srec_cat's filter for the same checksum, or ""
    };
    const Case cases[] = {
        {"crc32:0-9@9", {0x26, 0x39, 0xF4, 0xCB}, "-crc32-l-e 9"},
        {"crc32:0-9@9:be", {0xCB, 0xF4, 0x39, 0x26}, "-crc32-b-e 9"},
        {"crc32c:0+9@9", {0x83, 0x92, 0x06, 0xE3}, ""},
        {"crc32-mpeg2:0-9@9:be", {0x03, 0x76, 0xE6, 0xE7}, ""},
        {"crc16-ccitt:0-9@9:be", {0x29, 0xB1}, ""},
        {"crc16-xmodem:0-9@9:be", {0x31, 0xC3}, "-crc16-b-e 9 -xmodem"},
        {"crc16-modbus:0-9@9", {0x37, 0x4B}, ""},
        {"sum8:0-9@9", {0x23}, ""},
    };
    TempDir dir;
    testfiles::WriteText(dir / "check.bin", "123456789");
    for (const Case& c : cases) {
        Ours(dir, {"convert", "check.bin@0", "ours.bin", "--checksum", c.checksum});
        Bytes expected = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        EXPECT_EQ(testfiles::ReadFile(dir / "ours.bin"), expected) << c.checksum;
        if (!c.oracle.empty()) {
            EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
                      Shell(dir, "srec_cat check.bin -binary " + c.oracle + " -o - -binary"))
                << c.checksum;
        }
    }

    // The STM32 unit word by word, and a CRC over a filled, cropped flash with the bootloader.
    testfiles::WriteFile(dir / "words.bin", clitest::PatternBytes(0x200));
    Ours(dir, {"convert", "words.bin@0x08000000", "ours.bin", "--checksum",
               "stm32crc:0x08000000+0x200@0x08000200"});
    EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
              Shell(dir, "srec_cat words.bin -binary -offset 0x08000000 -stm32-l-e 0x08000200 "
                         "-offset -0x08000000 -o - -binary"));
    Ours(dir, {"merge", "ours.bin", "words.bin@0x08000000", "check.bin@0x08000300", "--crop",
               "0x08000000-0x08000400", "--fill", "0xFF", "--checksum",
               "crc32:0x08000000-0x080003FC@0x080003FC"});
    EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
              Shell(dir, "srec_cat '(' '(' words.bin -binary -offset 0x08000000 check.bin -binary "
                         "-offset 0x08000300 ')' -fill 0xFF 0x08000000 0x080003FC -crc32-l-e "
                         "0x080003FC ')' -offset -0x08000000 -o - -binary"));
}

// The catalogue's CRCs that srec_cat's filters compute, CRCs by parameters through its
// polynomial and bit order, the sums of words over even and odd ranges, and stored lengths (the
// one at the start of the data as srec_cat stores it after -exclude), each as convert stores it
// after the cropped data.
TEST(ImageOracles, CrcsSumsAndLengthsAgainstSrecCat) {
    SKIP_ON_WINDOWS("SRecord runs as an oracle");
    struct Case {
        const char* option;
        std::string value; // with END for the range's end
        const char* end;
        std::string oracle; // srec_cat's filter after the same crop, with END
    };
    const Case cases[] = {
        {"--checksum", "crc16-xmodem:0x08000000-END@END:be", "0x080003E9",
         "-crc16-b-e END -xmodem"},
        {"--checksum", "crc16-kermit:0x08000000-END@END", "0x080003E9",
         "-crc16-l-e END -least-to-most -xmodem"},
        {"--checksum", "crc16-arc:0x08000000-END@END", "0x080003E8",
         "-crc16-l-e END -least-to-most -polynomial 0x8005 -xmodem"},
        {"--checksum", "crc16-aug-ccitt:0x08000000-END@END:be", "0x080003E9", "-crc16-b-e END"},
        {"--checksum", "crc16-umts:0x08000000-END@END:be", "0x080003E9",
         "-crc16-b-e END -polynomial 0x8005 -xmodem"},
        {"--checksum", "crc32:0x08000000-END@END", "0x080003E9", "-crc32-l-e END"},
        {"--checksum", "crc:width=16,poly=0x3D65:0x08000000-END@END:be", "0x080003E9",
         "-crc16-b-e END -polynomial 0x3D65 -xmodem"},
        {"--checksum", "crc:width=16,poly=0x8BB7,refin=true,refout=true:0x08000000-END@END",
         "0x080003E8", "-crc16-l-e END -least-to-most -polynomial 0x8BB7 -xmodem"},
        {"--checksum", "crc:width=16,poly=0x1021,init=0x1D0F:0x08000000-END@END:be", "0x080003E9",
         "-crc16-b-e END"},
        {"--checksum",
         "crc:width=32,poly=0x04C11DB7,init=0xFFFFFFFF,refin=true,refout=true,"
         "xorout=0xFFFFFFFF:0x08000000-END@END:be",
         "0x080003E9", "-crc32-b-e END"},
        {"--checksum", "sum8:0x08000000-END@END", "0x080003E9", "-checksum-negative-l-e END 1 1"},
        {"--checksum", "sum16:0x08000000-END@END", "0x080003E8", "-checksum-positive-l-e END 2 2"},
        {"--checksum", "sum16:0x08000000-END@END", "0x080003E9", "-checksum-positive-l-e END 2 2"},
        {"--checksum", "sum16:0x08000000-END@END:be", "0x080003E9",
         "-checksum-positive-b-e END 2 2"},
        {"--checksum", "sum16-neg:0x08000000-END@END:be", "0x080003E9",
         "-checksum-negative-b-e END 2 2"},
        {"--checksum", "sum32:0x08000000-END@END", "0x080003E8", "-checksum-positive-l-e END 4 4"},
        {"--checksum", "sum32:0x08000000-END@END:be", "0x080003E7",
         "-checksum-positive-b-e END 4 4"},
        {"--checksum", "sum32-neg:0x08000000-END@END", "0x080003E9",
         "-checksum-negative-l-e END 4 4"},
        {"--checksum", "sum32-neg:0x08000000-END@END:be", "0x080003E6",
         "-checksum-negative-b-e END 4 4"},
        {"--length", "0x08000000+1005@END", "0x080003E9", "-length-l-e END 4"},
        {"--length", "0x08000000+1002@END:2:be", "0x080003E8", "-length-b-e END 2"},
        {"--length", "0x08000000+241@END:1", "0x080000F0", "-length-l-e END 1"},
        {"--length", "0x08000000-END@0x08000000:be", "0x080003E9",
         "-exclude 0x08000000 0x08000004 -length-b-e 0x08000000 4"},
    };
    const auto withEnd = [](std::string text, const std::string& end) {
        for (size_t at = text.find("END"); at != std::string::npos; at = text.find("END", at))
            text.replace(at, 3, end);
        return text;
    };
    TempDir dir;
    testfiles::WriteFile(dir / "data.bin", clitest::PatternBytes(1001));
    for (const Case& c : cases) {
        const std::string value = withEnd(c.value, c.end);
        Ours(dir, {"convert", "data.bin@0x08000000", "ours.bin", "--crop",
                   std::string("0x08000000-") + c.end, c.option, value});
        EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
                  Shell(dir, "srec_cat data.bin -binary -offset 0x08000000 -crop 0x08000000 " +
                                 std::string(c.end) + " " + withEnd(c.oracle, c.end) +
                                 " -offset -0x08000000 -o - -binary"))
            << c.option << " " << value;
    }
}

// --set stores its bytes over every input, in a gap and across two inputs, before crop and fill,
// under the checksum that covers them: srec_cat's -generate over the inputs with the same range
// excluded.
TEST(ImageOracles, SetOverInputsAgainstSrecCat) {
    SKIP_ON_WINDOWS("SRecord runs as an oracle");
    TempDir dir;
    testfiles::WriteFile(dir / "a.bin", clitest::PatternBytes(0x100));
    testfiles::WriteFile(dir / "b.bin", testfiles::Random(0x80, 3));
    Ours(dir, {"merge",        "ours.bin",
               "a.bin@0x1000", "b.bin@0x1180",
               "--set",        "0x10FE=DEADBEEF",
               "--set",        "0x1170=0102",
               "--set",        "0x1171=A0",
               "--set",        "0x11FF=77",
               "--set",        "0x2000=99",
               "--crop",       "0x1000-0x1210",
               "--fill",       "0xFF",
               "--checksum",   "crc32:0x1000-0x120C@0x120C"});
    EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
              Shell(dir, "srec_cat '(' '(' a.bin -binary -offset 0x1000 b.bin -binary -offset "
                         "0x1180 ')' -exclude 0x10FE 0x1102 -exclude 0x1170 0x1172 -exclude "
                         "0x11FF 0x1200 -generate 0x10FE 0x1102 -repeat-data 0xDE 0xAD 0xBE 0xEF "
                         "-generate 0x1170 0x1172 -repeat-data 0x01 0xA0 -generate 0x11FF 0x1200 "
                         "-repeat-data 0x77 ')' -fill 0xFF 0x1000 0x120C -crc32-l-e 0x120C "
                         "-offset -0x1000 -o - -binary"));
    // Edits are not inputs: --overlap error does not see them.
    Ours(dir, {"merge", "ours.bin", "a.bin@0x1000", "--set", "0x1000=00", "--set", "0x1000=11"});
    EXPECT_EQ(testfiles::ReadText(dir / "ours.bin"),
              Shell(dir, "srec_cat a.bin -binary -exclude 0 1 -generate 0 1 -constant 0x11 -o - "
                         "-binary"));
}

// objcopy's image of each fixture, against elf2bin --load-address and convert; and the HEX of
// elf2hex holds the same bytes.
TEST(ImageOracles, LoadAddressIsObjcopysImage) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    struct Fixture {
        const char* name;
        const char* objcopy;
    };
    const Fixture fixtures[] = {
        {"flash-le.elf", "arm-none-eabi-objcopy"},
        {"flash-be.elf", "arm-none-eabi-objcopy"},
        {"ram-le.elf", "arm-none-eabi-objcopy"},
        {"ram-be.elf", "arm-none-eabi-objcopy"},
        {"avr.elf", "avr-objcopy"},
        {"rv32-ttext.elf", "riscv64-unknown-elf-objcopy"},
        {"rv32-flash.elf", "riscv64-unknown-elf-objcopy"},
        {"rv64.elf", "riscv64-unknown-elf-objcopy"},
        {"aarch64-le.elf", "aarch64-linux-gnu-objcopy"},
        {"aarch64-be.elf", "aarch64-linux-gnu-objcopy"},
    };
    for (const Fixture& fixture : fixtures) {
        TempDir dir;
        CopyFixture(dir, fixture.name);
        Shell(dir, std::string(fixture.objcopy) + " -O binary --gap-fill 0xff " + fixture.name +
                       " objcopy.bin");
        const Bytes image = testfiles::ReadFile(dir / "objcopy.bin");
        ASSERT_FALSE(image.empty()) << fixture.name;
        Ours(dir, {"elf2bin", fixture.name, "ours.bin", "--all-in-one", "--load-address"});
        EXPECT_EQ(testfiles::ReadFile(dir / "ours.bin"), image) << fixture.name;
        Ours(dir, {"convert", fixture.name, "convert.bin"});
        EXPECT_EQ(testfiles::ReadFile(dir / "convert.bin"), image) << fixture.name;
        Ours(dir, {"elf2hex", fixture.name, "ours.hex", "--all-in-one", "--load-address"});
        Ours(dir, {"convert", "ours.hex", "back.bin"});
        EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), image) << fixture.name;
    }
}

// Four toolchains' files (tests/data/toolchains, with the images their project made). The ARM
// compiler's AXF gives its data sections their run address in RAM and keeps their bytes in the
// flash segment; MCUXpresso's one segment starts with the ELF headers.
struct Toolchain {
    const char* elf;
    const char* image;   // the expected image, BIN or S-records
    const char* address; // where it starts
    bool runsElsewhere;  // a section runs elsewhere than it is loaded (info says so)
};
// Keil's RW data runs in RAM although its program header's addresses are all in flash.
const Toolchain kToolchains[] = {
    {"keil.out", "keil.bin", "0x08000400", true},
    {"iar.out", "iar.bin", "0x0027F400", false},
    {"gcc.elf", "gcc.bin", "0x00000000", true},
    {"mcuxpresso.axf", "mcuxpresso.s19", "0x80002000", false},
};

// The flashable image `expected` of a toolchain's file (copied into `dir`), byte for byte through
// every command that writes it, and info's size of it.
void ExpectTheImage(const TempDir& dir, const Toolchain& toolchain, const Bytes& expected) {
    Ours(dir, {"elf2bin", toolchain.elf, "elf2bin.bin", "--all-in-one", "--load-address"});
    EXPECT_EQ(testfiles::ReadFile(dir / "elf2bin.bin"), expected);
    Ours(dir, {"convert", toolchain.elf, "convert.bin"});
    EXPECT_EQ(testfiles::ReadFile(dir / "convert.bin"), expected);
    Ours(dir, {"elf2hex", toolchain.elf, "elf2hex.hex", "--all-in-one", "--load-address"});
    Ours(dir, {"convert", "elf2hex.hex", "elf2hex.bin"});
    EXPECT_EQ(testfiles::ReadFile(dir / "elf2hex.bin"), expected);

    const clitest::Outcome info = clitest::Run(dir, {"info", "--json", toolchain.elf});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"loadAddresses\":{\"size\":" + std::to_string(expected.size()) + ","),
              std::string::npos)
        << info.out;
    const clitest::Outcome text = clitest::Run(dir, {"info", toolchain.elf});
    char line[80];
    std::snprintf(line, sizeof line, "Load image:      0x%zX bytes from %s", expected.size(),
                  toolchain.address);
    EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Run and load addresses differ") != std::string::npos,
              toolchain.runsElsewhere)
        << text.out;
}

Bytes ToolchainFile(const char* name) {
    return testfiles::ReadFile(std::string(TOOLCHAIN_TEST_DATA) + "/" + name);
}

// The committed BIN images, with no tool beside morvane-cli: the Windows build runs this too.
TEST(ImageOracles, LoadAddressImageIsTheCommittedImage) {
    for (const Toolchain& toolchain : kToolchains) {
        if (!std::string(toolchain.image).ends_with(".bin"))
            continue;
        SCOPED_TRACE(toolchain.elf);
        TempDir dir;
        testfiles::WriteFile(dir / toolchain.elf, ToolchainFile(toolchain.elf));
        const Bytes expected = ToolchainFile(toolchain.image);
        ASSERT_FALSE(expected.empty());
        ExpectTheImage(dir, toolchain, expected);
    }
}

// Every toolchain, the S-record image read by srec_cat, and the HEX convert writes read back by
// srec_cat too.
TEST(ImageOracles, LoadAddressImageOfEveryToolchain) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    for (const Toolchain& toolchain : kToolchains) {
        SCOPED_TRACE(toolchain.elf);
        TempDir dir;
        for (const char* name : {toolchain.elf, toolchain.image})
            testfiles::WriteFile(dir / name, ToolchainFile(name));
        const std::string image(toolchain.image);
        if (image.ends_with(".s19"))
            Shell(dir, "srec_cat " + image + " -offset -" + toolchain.address +
                           " -o expected.bin -binary");
        else
            Shell(dir, "cp " + image + " expected.bin");
        const Bytes expected = testfiles::ReadFile(dir / "expected.bin");
        ASSERT_FALSE(expected.empty());
        ExpectTheImage(dir, toolchain, expected);
        Ours(dir, {"convert", toolchain.elf, "convert.hex"});
        // srec_cat reads the HEX back, gaps filled as the image's are.
        Shell(dir, "srec_cat '(' convert.hex -intel -fill 0xFF -over convert.hex -intel ')' "
                   "-offset -" +
                       std::string(toolchain.address) + " -o back.bin -binary");
        EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), expected);
    }
}

// info names the sections behind each load range, so that a user sees why a byte lands where it
// does: the ARM compiler's RW data lands after its code in flash.
TEST(ImageOracles, InfoNamesTheSectionsOfEachLoadRange) {
    TempDir dir;
    testfiles::WriteFile(dir / "keil.out", ToolchainFile("keil.out"));
    const clitest::Outcome text = clitest::Run(dir, {"info", "keil.out"});
    EXPECT_NE(text.out.find("  0x08000400-0x080005FF  0x00000200  FLASH_CONFIG\n"
                            "  0x08001000-0x08001167  0x00000168  VECTOR_ROM\n"
                            "  0x08001200-0x08004CEF  0x00003AF0  ER_m_text RW_m_data RW_m_data\n"),
              std::string::npos)
        << text.out;
    const clitest::Outcome json = clitest::Run(dir, {"info", "--json", "keil.out"});
    EXPECT_NE(json.out.find("{\"address\":134222336,\"size\":15088,\"sections\":[\"ER_m_text\","
                            "\"RW_m_data\",\"RW_m_data\"]}"),
              std::string::npos)
        << json.out;
}

// info is the commands' own reading: on every ELF/AXF file of the tests, good or bad, its size of
// the load-address image is what elf2bin --all-in-one --load-address writes, and what it refuses
// that command refuses with the same line.
TEST(ImageOracles, InfoAgreesWithTheLoadAddressImageOnEveryElfFile) {
    const std::string data = std::string(ELF_TEST_DATA) + "/..";
    int files = 0;
    for (const char* folder : {"elf", "toolchains", "bad/elf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(data + "/" + folder)) {
            const std::string name = entry.path().filename().string();
            std::string bytes = testfiles::ReadText(entry.path().string());
            if (!bytes.starts_with("\x7F"
                                   "ELF"))
                continue;
            SCOPED_TRACE(std::string(folder) + "/" + name);
            ++files;
            TempDir dir;
            testfiles::WriteFile(dir / name, testfiles::ReadFile(entry.path().string()));
            const clitest::Outcome info = clitest::Run(dir, {"info", "--json", name});
            const clitest::Outcome command =
                clitest::Run(dir, {"elf2bin", name, "out.bin", "--all-in-one", "--load-address"});
            if (info.status != 0) {
                EXPECT_EQ(command.status, 1);
                EXPECT_EQ(command.err, info.err);
                continue;
            }
            const std::string key = "\"loadAddresses\":{\"size\":";
            const size_t at = info.out.find(key);
            ASSERT_NE(at, std::string::npos) << info.out;
            const std::string size =
                info.out.substr(at + key.size(), info.out.find(',', at) - at - key.size());
            if (info.out.compare(at + key.size() + size.size(), 18, ",\"overLimit\":true}") == 0) {
                EXPECT_EQ(command.status, 1);
                continue;
            }
            EXPECT_EQ(command.status, 0) << command.err;
            EXPECT_EQ(std::to_string(std::filesystem::file_size(dir / "out.bin")), size);
        }
    }
    EXPECT_GT(files, 30);
}

// A 64-bit file through the run-address conversions: one file per program header, as readelf
// lists them, and info reads it.
TEST(ImageOracles, SixtyFourBitRunAddresses) {
    SKIP_ON_WINDOWS("binutils and SRecord run as oracles");
    for (const char* name : {"aarch64-le.elf", "aarch64-be.elf", "rv64.elf"}) {
        TempDir dir;
        CopyFixture(dir, name);
        Ours(dir, {"elf2bin", name, "part.bin", "--multiple"});
        const std::string offsets =
            Shell(dir, std::string("readelf -lW ") + name +
                           " | awk '$2 ~ /^0x/ && $1 != \"Entry\" {print $2, $5}'");
        int index = 0;
        size_t at = 0;
        while (at < offsets.size()) {
            const size_t end = offsets.find('\n', at);
            const std::string line = offsets.substr(at, end - at);
            at = end + 1;
            const std::string offset = line.substr(0, line.find(' '));
            const std::string size = line.substr(line.find(' ') + 1);
            const std::string file = "part-" + std::to_string(index++) + ".bin";
            Shell(dir, "dd if=" + std::string(name) + " of=expected.bin bs=1 skip=$((" + offset +
                           ")) count=$((" + size + ")) status=none");
            EXPECT_EQ(testfiles::ReadFile(dir / file), testfiles::ReadFile(dir / "expected.bin"))
                << name << " " << file;
        }
        EXPECT_GT(index, 1) << name << "\n" << offsets;
        const clitest::Outcome info = clitest::Run(dir, {"info", name});
        EXPECT_EQ(info.status, 0) << name;
        EXPECT_NE(info.out.find("ELF64"), std::string::npos) << info.out;
    }
}

// A 64-bit little-endian AArch64 executable with one PT_LOAD header per piece.
struct Piece64 {
    uint64_t run;
    uint64_t load;
    Bytes data;
};

Bytes Elf64Of(const std::vector<Piece64>& pieces) {
    Elf64_Ehdr header = {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_AARCH64;
    header.e_version = EV_CURRENT;
    header.e_entry = pieces.front().run;
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = static_cast<uint16_t>(pieces.size());
    const auto bytesOf = [](const auto& value) {
        const auto* at = reinterpret_cast<const uint8_t*>(&value);
        return Bytes(at, at + sizeof value);
    };
    Bytes elf = bytesOf(header);
    uint64_t offset = sizeof header + pieces.size() * sizeof(Elf64_Phdr);
    for (const Piece64& piece : pieces) {
        const Elf64_Phdr program = {
            PT_LOAD,           PF_R | PF_X,       offset, piece.run, piece.load,
            piece.data.size(), piece.data.size(), 8};
        const Bytes entry = bytesOf(program);
        elf.insert(elf.end(), entry.begin(), entry.end());
        offset += piece.data.size();
    }
    for (const Piece64& piece : pieces)
        elf.insert(elf.end(), piece.data.begin(), piece.data.end());
    return elf;
}

// info on 64-bit files tells what All In One comes to at their full addresses, and what it says
// holds: Intel HEX fails past 4 GiB (BIN, which has no addresses, does not), the load addresses
// help where info says they do, and the RISC-V attributes at address 0 make the image too big.
TEST(ImageOracles, InfoOnSixtyFourBitAddresses) {
    TempDir dir;
    testfiles::WriteFile(dir / "high.elf",
                         Elf64Of({{0x8000000000, 0x08000000, clitest::PatternBytes(0x100)},
                                  {0x8000001000, 0x08000100, clitest::PatternBytes(0x10)}}));
    testfiles::WriteFile(dir / "all-high.elf",
                         Elf64Of({{0x8000000000, 0x8000000000, clitest::PatternBytes(0x100)}}));
    CopyFixture(dir, "rv64.elf");
    CopyFixture(dir, "aarch64-le.elf");
    struct Case {
        const char* name;
        std::string remarks; // every line info prints after the program-header table
        std::vector<std::vector<std::string>> fail, succeed;
    };
    const Case cases[] = {
        {"high.elf",
         "Run and load addresses differ: All In One places every program header at its run "
         "address; --load-address places the loadable ones at their load addresses, the image "
         "a programmer flashes.\n"
         "Run addresses reach 0x800000100F, past 4 GiB, where Intel HEX has no addresses: elf2hex "
         "will fail; the load addresses fit: add --load-address.\n",
         {{"elf2hex", "high.elf", "out.hex", "--all-in-one"}},
         {{"elf2hex", "high.elf", "out.hex", "--all-in-one", "--load-address"},
          {"elf2bin", "high.elf", "out.bin", "--all-in-one"}}},
        {"all-high.elf",
         "Run addresses reach 0x80000000FF, past 4 GiB, where Intel HEX has no addresses: elf2hex "
         "will fail.\n",
         {{"elf2hex", "all-high.elf", "out.hex"},
          {"elf2hex", "all-high.elf", "out.hex", "--load-address"}},
         {{"elf2bin", "all-high.elf", "out.bin"}}},
        {"rv64.elf",
         "Run and load addresses differ: All In One places every program header at its run "
         "address; --load-address places the loadable ones at their load addresses, the image "
         "a programmer flashes.\n"
         "All In One at run addresses would be 0x20000018 bytes, over the 128 MiB limit: elf2bin "
         "--all-in-one will fail; at load addresses it is 0x97 bytes: add --load-address.\n",
         {{"elf2bin", "rv64.elf", "out.bin", "--all-in-one"}},
         {{"elf2bin", "rv64.elf", "out.bin", "--all-in-one", "--load-address"}}},
        {"aarch64-le.elf",
         "Run and load addresses differ: All In One places every program header at its run "
         "address; --load-address places the loadable ones at their load addresses, the image "
         "a programmer flashes.\n",
         {},
         {{"elf2hex", "aarch64-le.elf", "out.hex", "--all-in-one"}}},
    };
    for (const Case& c : cases) {
        const clitest::Outcome info = clitest::Run(dir, {"info", c.name});
        EXPECT_EQ(info.status, 0) << c.name << info.err;
        const size_t flags = info.out.rfind("Flags\n");
        ASSERT_NE(flags, std::string::npos) << info.out;
        std::string remarks;
        for (size_t at = flags + 6; at < info.out.size();) {
            const size_t end = info.out.find('\n', at) + 1;
            const std::string line = info.out.substr(at, end - at);
            if (!line.starts_with("  "))
                remarks += line;
            at = end;
        }
        EXPECT_EQ(remarks, c.remarks) << c.name << "\n" << info.out;
        for (const auto& arguments : c.fail)
            EXPECT_EQ(clitest::Run(dir, arguments).status, 1) << c.name << " " << arguments[0];
        for (const auto& arguments : c.succeed)
            Ours(dir, arguments);
    }
    // The hint of the too-big error line is info's.
    EXPECT_NE(clitest::Run(dir, {"elf2bin", "rv64.elf", "out.bin", "--all-in-one"})
                  .err.find("(at load addresses it is 0x97 bytes: add --load-address)"),
              std::string::npos);
}

TEST(ImageOracles, InfoReadsSrecords) {
    SKIP_ON_WINDOWS("SRecord makes the input");
    TempDir dir;
    WriteImageInputs(dir);
    const clitest::Outcome info = clitest::Run(dir, {"info", "in.s37"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "in.s37: Motorola S-records\n"
                        "Base address:  0x0800F000\n"
                        "Total length:  0x13BC (3700 bytes held)\n"
                        "Data:          0x0800F000-0x0800FBB7  0xBB8 bytes\n"
                        "Gap:           0x0800FBB8-0x080100FF  0x548 bytes\n"
                        "Data:          0x08010100-0x080103BB  0x2BC bytes\n"
                        "Start address: 0x0800F101\n");
}

// UF2 and TI-TXT through info, and a UF2 file of two families (two files joined with cat, as
// boot loaders of combined boards take them): refused without --uf2-family, which then picks one.
TEST(ImageOracles, InfoAndFamiliesOfUf2AndTiTxt) {
    SKIP_ON_WINDOWS("SRecord makes the input");
    TempDir dir;
    WriteImageInputs(dir);
    Ours(dir, {"convert", "in.hex", "rp.uf2", "--uf2-family", "rp2040", "--fill", "0xFF"});
    Ours(dir, {"convert", "in.hex", "nrf.uf2", "--uf2-family", "0xADA52840", "--crop",
               "0x0800F000+0x100"});
    Ours(dir, {"convert", "in.hex", "in.txt"});
    Shell(dir, "cat rp.uf2 nrf.uf2 >both.uf2");

    const clitest::Outcome uf2 = clitest::Run(dir, {"info", "rp.uf2"});
    EXPECT_EQ(uf2.status, 0) << uf2.err;
    EXPECT_EQ(uf2.out, "rp.uf2: UF2\n"
                       "Base address:  0x0800F000\n"
                       "Total length:  0x13BC (5052 bytes held)\n"
                       "Family:        RP2040 (0xE48BFF56)\n"
                       "Blocks:        20 of 512 bytes, 0 skipped\n"
                       "Block data:    differs between blocks\n"
                       "Data:          0x0800F000-0x080103BB  0x13BC bytes\n");
    const clitest::Outcome json = clitest::Run(dir, {"info", "--json", "in.txt"});
    EXPECT_EQ(json.out, "{\"file\":\"in.txt\",\"format\":\"titxt\",\"baseAddress\":134279168,"
                        "\"totalLength\":5052,\"ranges\":[{\"start\":134279168,\"length\":3000},"
                        "{\"start\":134283520,\"length\":700}],\"gaps\":[{\"start\":134282168,"
                        "\"length\":1352}]}\n");

    testfiles::WriteText(dir / "out.bin", "old");
    const clitest::Outcome both = clitest::Run(dir, {"convert", "both.uf2", "out.bin"});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.err, "morvane-cli: both.uf2: Error: The supplied UF2 file is invalid. (the file "
                        "holds families RP2040 (0xE48BFF56) and NRF52840 (0xADA52840): pick one "
                        "with --uf2-family)\n");
    EXPECT_EQ(testfiles::ReadText(dir / "out.bin"), "old");
    Ours(dir, {"convert", "both.uf2", "out.bin", "--uf2-family", "NRF52840"});
    const Bytes whole = testfiles::ReadFile(dir / "in.bin");
    EXPECT_EQ(testfiles::ReadFile(dir / "out.bin"), Bytes(whole.begin(), whole.begin() + 0x100));
    const clitest::Outcome picked =
        clitest::Run(dir, {"info", "both.uf2", "--uf2-family", "RP2040"});
    EXPECT_NE(picked.out.find("Blocks:        21 of 512 bytes, 1 skipped\n"), std::string::npos)
        << picked.out << picked.err;
}

} // namespace
