// Two shapes of the files the field ships, each fixture built here: a boot loader whose last
// record is written over by a version stamp (bytes given twice inside one file), read by convert,
// merge and info with each --overlap value beside objcopy's BIN; and a configuration block
// 256 MiB above flash, refused with its ranges and crop, or written one BIN per range by --split,
// all files or none. elf2bin --multiple --name-by-address names its files the same way.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "cli_oracle.h"
#include "hex_text.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using clitest::Call;

using testfiles::Bytes;
using testfiles::TempDir;

using hextext::kEnd;
using hextext::Record;
using hextext::Records;

// A boot loader of 512 bytes at 0x7E00 whose last record (0x7FF0-0x7FFF) is then written over
// at 0x7FFE by a two-byte version stamp, as the ATmega328 boot loader ships.
const Bytes kBoot = clitest::PatternBytes(0x200);
const Bytes kStamp = {0x04, 0x06};
std::string StampedBootLoader() {
    return Records(0, 0x7E00, kBoot) + Record(0x7FFE, kStamp) + kEnd;
}

// objcopy's BIN of `hex` in `dir`, from the binutils installed (either name).
Bytes ObjcopyBin(const TempDir& dir, const std::string& hex) {
    const std::string command = "cd '" + dir.path().string() + "' && { objcopy -I ihex -O binary " +
                                hex + " objcopy.bin || arm-none-eabi-objcopy -I ihex -O binary " +
                                hex + " objcopy.bin; } 2>/dev/null";
    EXPECT_EQ(testfiles::Run(command), 0) << command;
    const Bytes bytes = testfiles::ReadFile(dir / "objcopy.bin");
    std::filesystem::remove(dir / "objcopy.bin");
    return bytes;
}

} // namespace

// Each command with each --overlap value, and none: error refuses and names the option, last
// gives objcopy's bytes, first keeps the boot loader's own.
TEST(BytesGivenTwice, OverlapDecidesInsideOneInput) {
    SKIP_ON_WINDOWS("binutils runs as the oracle");
    TempDir dir;
    testfiles::WriteText(dir / "boot.hex", StampedBootLoader());
    const Bytes last = ObjcopyBin(dir, "boot.hex");
    ASSERT_EQ(last.size(), kBoot.size());
    ASSERT_EQ(Bytes(last.end() - 2, last.end()), kStamp); // objcopy takes the later bytes
    const Bytes first = kBoot;
    const std::string refused = "boot.hex:34: Error: The supplied HEX file is invalid. (data at "
                                "0x00007FFE given twice with different values; --overlap first "
                                "or last decides)\n";
    struct Case {
        std::vector<std::string> arguments;
        const Bytes* bin; // what out.bin holds (info: 512 bytes); null: the call is refused
    };
    const Case cases[] = {
        {{"convert", "boot.hex", "out.bin"}, nullptr},
        {{"convert", "boot.hex", "out.bin", "--overlap", "error"}, nullptr},
        {{"convert", "boot.hex", "out.bin", "--overlap", "last"}, &last},
        {{"convert", "boot.hex", "out.bin", "--overlap=first"}, &first},
        {{"merge", "out.bin", "boot.hex"}, nullptr},
        {{"merge", "out.bin", "boot.hex", "--overlap", "last"}, &last},
        {{"merge", "--overlap", "first", "out.bin", "boot.hex"}, &first},
        {{"info", "boot.hex"}, nullptr},
        {{"info", "boot.hex", "--overlap", "error"}, nullptr},
        {{"info", "boot.hex", "--overlap", "last"}, &last},
        {{"info", "--json", "boot.hex", "--overlap", "first"}, &first},
    };
    for (const Case& c : cases) {
        const std::string call = Call(c.arguments);
        const clitest::Outcome got = clitest::Run(dir, c.arguments);
        const bool info = c.arguments[0] == "info";
        if (!c.bin) {
            EXPECT_EQ(got.status, 1) << call;
            EXPECT_EQ(got.err, "morvane-cli: " + refused) << call;
        } else {
            EXPECT_EQ(got.status, 0) << call << got.err;
            if (info)
                EXPECT_NE(got.out.find("512"), std::string::npos) << call << got.out;
            else
                EXPECT_EQ(testfiles::ReadFile(dir / "out.bin"), *c.bin) << call;
        }
        std::filesystem::remove(dir / "out.bin");
    }
    // hex2bin decides nothing, and says which command does.
    const clitest::Outcome hex2bin = clitest::Run(dir, {"hex2bin", "boot.hex", "out.bin"});
    EXPECT_EQ(hex2bin.status, 1);
    EXPECT_NE(hex2bin.err.find("given twice with different values; morvane-cli convert SRC DST "
                               "--overlap last takes the later bytes"),
              std::string::npos)
        << hex2bin.err;
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"boot.hex"});
}

// The same bytes given twice are no conflict, in every format that holds its own addresses
// and through hex2bin.
TEST(BytesGivenTwice, TheSameBytesTwiceStayFine) {
    TempDir dir;
    testfiles::WriteText(dir / "boot.hex", Records(0, 0x7E00, kBoot) +
                                               Record(0x7FFE, Bytes(kBoot.end() - 2, kBoot.end())) +
                                               kEnd);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "boot.hex", "out.bin"},
          {"hex2bin", "boot.hex", "out.bin"}}) {
        const clitest::Outcome got = clitest::Run(dir, arguments);
        EXPECT_EQ(got.status, 0) << Call(arguments) << got.err;
        EXPECT_EQ(testfiles::ReadFile(dir / "out.bin"), kBoot) << Call(arguments);
    }
    // S-records written over themselves, decided as HEX is.
    testfiles::WriteText(dir / "twice.srec", "S1070000A1B2C3D40E\nS1050002C3D560\n");
    EXPECT_EQ(clitest::Run(dir, {"convert", "twice.srec", "s.bin"}).status, 1);
    ASSERT_EQ(clitest::Run(dir, {"convert", "twice.srec", "s.bin", "--overlap", "last"}).status, 0);
    EXPECT_EQ(testfiles::ReadFile(dir / "s.bin"), (Bytes{0xA1, 0xB2, 0xC3, 0xD5}));
}

namespace {

// nRF-like firmware: 0x3000 bytes of flash at 0, and 28 bytes of UICR at 0x100010C0.
const Bytes kFlash = clitest::PatternBytes(0x3000);
const Bytes kUicr = [] {
    const Bytes bytes = clitest::PatternBytes(0x301);
    return Bytes(bytes.begin() + 0x2E5, bytes.end());
}();

void WriteFirmware(const TempDir& dir) {
    testfiles::WriteText(dir / "flash.hex", Records(0, 0, kFlash) + kEnd);
    testfiles::WriteText(dir / "uicr.hex", Records(0x1000, 0x10C0, kUicr) + kEnd);
    testfiles::WriteText(dir / "fw.hex",
                         Records(0, 0, kFlash) + Records(0x1000, 0x10C0, kUicr) + kEnd);
}

} // namespace

// Without --split the BIN would span 256 MiB: the refusal names both ranges and the crop that
// keeps the flash, and that crop works as given.
TEST(FarApartRanges, TheRefusalNamesTheRangesAndTheCrop) {
    TempDir dir;
    WriteFirmware(dir);
    ASSERT_EQ(kUicr.size(), 28u);
    const clitest::Outcome got = clitest::Run(dir, {"convert", "fw.hex", "fw.bin"});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "morvane-cli: fw.bin: Error: The BIN image would be too big: "
                       "0x00000000-0x100010DC holds 256.0 MiB, more than 128M; its data lies in 2 "
                       "ranges far apart, 0x00000000-0x00003000 (12288 bytes) and "
                       "0x100010C0-0x100010DC (28 bytes) (keep the largest with --crop "
                       "0x00000000-0x00003000, or write one BIN per range with --split)\n");
    ASSERT_EQ(clitest::Run(dir, {"convert", "fw.hex", "fw.bin", "--crop", "0x00000000-0x00003000"})
                  .status,
              0);
    EXPECT_EQ(testfiles::ReadFile(dir / "fw.bin"), kFlash);
}

// --split writes one file per range, named by its first address, for convert and merge; ranges
// closer than the split gap share a file with 0xFF between them.
TEST(FarApartRanges, SplitWritesOneBinPerRange) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, Bytes>> files;
    };
    Bytes joined = kFlash;
    joined.resize(0x3000 + 0x1000, 0xFF);
    const Bytes tail(kFlash.begin(), kFlash.begin() + 0x100);
    joined.insert(joined.end(), tail.begin(), tail.end());
    const std::string gapped = Records(0, 0, kFlash) + Records(0, 0x4000, tail) + kEnd;
    const Case cases[] = {
        {{"convert", "fw.hex", "fw.bin", "--split"},
         {{"fw-0x00000000.bin", kFlash}, {"fw-0x100010C0.bin", kUicr}}},
        {{"merge", "--split", "out/fw.BIN", "uicr.hex", "flash.hex"},
         {{"out/fw-0x00000000.BIN", kFlash}, {"out/fw-0x100010C0.BIN", kUicr}}},
        {{"convert", "fw.hex", "image", "--to", "bin", "--split"},
         {{"image-0x00000000", kFlash}, {"image-0x100010C0", kUicr}}},
        {{"convert", "gapped.hex", "g.bin", "--split"}, {{"g-0x00000000.bin", joined}}},
        {{"convert", "gapped.hex", "g.bin", "--split", "--split-gap=4097"},
         {{"g-0x00000000.bin", joined}}},
        {{"convert", "gapped.hex", "g.bin", "--split", "--split-gap", "4K"},
         {{"g-0x00000000.bin", kFlash}, {"g-0x00004000.bin", tail}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFirmware(dir);
        testfiles::WriteText(dir / "gapped.hex", gapped);
        std::filesystem::create_directory(dir / "out");
        const clitest::Outcome got = clitest::Run(dir, c.arguments);
        EXPECT_EQ(got.status, 0) << Call(c.arguments) << got.err;
        std::vector<std::string> expected = {"flash.hex", "fw.hex", "gapped.hex", "out",
                                             "uicr.hex"};
        for (const auto& [name, bytes] : c.files) {
            EXPECT_EQ(testfiles::ReadFile(dir / name), bytes) << Call(c.arguments) << name;
            if (name.find('/') == std::string::npos)
                expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(clitest::FileNames(dir), expected) << Call(c.arguments);
    }
}

// A file of the split that can't be written leaves none written and the old ones as they were;
// --split takes BIN outputs only.
TEST(FarApartRanges, SplitWritesAllOrNothing) {
    TempDir dir;
    WriteFirmware(dir);
    testfiles::WriteText(dir / "fw-0x00000000.bin", "old");
    std::filesystem::create_directory(dir / "fw-0x100010C0.bin");
    const clitest::Outcome got = clitest::Run(dir, {"convert", "fw.hex", "fw.bin", "--split"});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err,
              "morvane-cli: fw-0x100010C0.bin: Error: Can't create the destination file.\n");
    EXPECT_EQ(testfiles::ReadText(dir / "fw-0x00000000.bin"), "old");
    EXPECT_EQ(clitest::FileNames(dir),
              (std::vector<std::string>{"flash.hex", "fw-0x00000000.bin", "fw-0x100010C0.bin",
                                        "fw.hex", "uicr.hex"}));

    // An image without data has no range to write.
    testfiles::WriteText(dir / "empty.hex", kEnd);
    const clitest::Outcome empty = clitest::Run(dir, {"convert", "empty.hex", "e.bin", "--split"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "morvane-cli: e.bin: the image holds no data: --split writes no file\n");
    std::filesystem::remove(dir / "empty.hex");

    for (const auto& [arguments, reason] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"convert", "fw.hex", "fw.hex", "--split"}, "--split applies to outputs as BIN"},
             {{"convert", "fw.hex", "fw.bin", "--split-gap", "1K"}, "--split-gap needs --split"},
             {{"convert", "fw.hex", "fw.bin", "--split", "--split-gap", "0"},
              "--split-gap takes 1 to 4G"}}) {
        const clitest::Outcome wrong = clitest::Run(dir, arguments);
        EXPECT_EQ(wrong.status, 2) << Call(arguments);
        EXPECT_NE(wrong.err.find(reason), std::string::npos) << Call(arguments) << wrong.err;
    }
}

// elf2bin --multiple --name-by-address: the files of Multiple mode named by where each
// header's bytes belong, at run addresses and at load addresses, with the same bytes.
TEST(FarApartRanges, ElfMultipleNamedByAddress) {
    TempDir dir;
    const Bytes text = clitest::PatternBytes(0x40);
    const Bytes data(kFlash.begin() + 0x40, kFlash.begin() + 0x90);
    testfiles::WriteFile(dir / "app.elf", clitest::ElfOf({{0x08000000, text}, {0x20000000, data}}));
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--load-address"}}) {
        std::vector<std::string> arguments = {"elf2bin", "app.elf", "app.bin", "--multiple",
                                              "--name-by-address"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const clitest::Outcome got = clitest::Run(dir, arguments);
        ASSERT_EQ(got.status, 0) << Call(arguments) << got.err;
        EXPECT_EQ(clitest::FileNames(dir),
                  (std::vector<std::string>{"app-0x08000000.bin", "app-0x20000000.bin", "app.elf"}))
            << Call(arguments);
        EXPECT_EQ(testfiles::ReadFile(dir / "app-0x08000000.bin"), text);
        EXPECT_EQ(testfiles::ReadFile(dir / "app-0x20000000.bin"), data);
        std::filesystem::remove(dir / "app-0x08000000.bin");
        std::filesystem::remove(dir / "app-0x20000000.bin");
    }
    const clitest::Outcome wrong =
        clitest::Run(dir, {"elf2bin", "app.elf", "app.bin", "--all-in-one", "--name-by-address"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--name-by-address names the files of --multiple"), std::string::npos)
        << wrong.err;
}
