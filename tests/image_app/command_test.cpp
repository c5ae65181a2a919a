// The morvane-cli merge command the window shows for a recipe, and that command run: it writes
// the very bytes the window saves.
#include "checksum_request.h"
#include "image/recipe_command.h"
#include "image_fixtures.h"
#include "no_stop.h"

#include "image/image_pipeline.h"

#include <gtest/gtest.h>

using testfiles::TempDir;

// Each case pairs a recipe with the exact command text expected for it. The loop compares that
// text, builds and saves the recipe in process, then runs the same command through the real
// program and compares the two files byte for byte. The cases share one directory of three input
// files that later cases read again, so no output may take the name of an input.
TEST(CommandLine, BuildsWhatTheWindowSaves) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, fixtures::Pattern(0x2000, 3));
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                             fixtures::Pattern(0x3000, 9), 0x08004101);
    fixtures::WriteImageFile(dir / "my patch.s19", ImageFormat::Srec, 0x08004100,
                             fixtures::Pattern(0x40, 77));
    // A BIN file holds no addresses, so its input carries the load address, which the command
    // shows as @0x08000000. The other two inputs leave it empty and get no @ part.
    const ImageInput boot{"boot.bin", 0x08000000};
    const ImageInput app{"app.hex", {}};
    const ImageInput patch{"my patch.s19", {}};

    struct Case {
        const char* name;
        ImageRecipe recipe;
        const char* command;
    };
    std::vector<Case> cases;
    {
        ImageRecipe r;
        r.inputs = {boot, app};
        r.output = "out.s19";
        r.to = ImageFormat::Srec;
        cases.push_back({"plain", r, "morvane-cli merge out.s19 boot.bin@0x08000000 app.hex"});
    }
    {
        ImageRecipe r;
        r.inputs = {boot, app};
        r.output = "out.s19";
        r.to = ImageFormat::Srec;
        r.crop = {{0x08000000, 0x08010000}};
        r.fill = 0xFF;
        // The CRC goes into the last four bytes of the cropped range, 0x08010000 - 4 = 0x0800FFFC,
        // and its own range ends just there, so it does not cover itself. The fill gives a value
        // to the addresses between and after the inputs that the CRC runs over.
        r.checksums = {Crc(ChecksumKind::Crc32, {0x08000000, 0x0800FFFC}, 0x0800FFFC)};
        cases.push_back(
            {"crop fill crc", r,
             "morvane-cli merge out.s19 boot.bin@0x08000000 app.hex --crop 0x08000000-0x08010000 "
             "--fill 0xFF --checksum crc32:0x08000000-0x0800FFFC@0x0800FFFC"});
    }
    {
        ImageRecipe r;
        r.inputs = {app, patch};
        // A name without an extension does not tell the format, so the command needs --to hex. In
        // the cases with .s19, .hex or .uf2 outputs the option is left out.
        r.output = "image";
        r.to = ImageFormat::Hex;
        // The patch covers 0x08004100 to 0x08004140, inside app.hex, so the two inputs overlap and
        // the policy decides whose bytes stay.
        r.overlap = OverlapPolicy::Last;
        r.fill = 0x00;
        r.fillRange = AddressSpan{0x08003000, 0x08004000};
        r.recordLength = 32;
        // Both results are stored in the filled range just below app.hex: the two CRC bytes at
        // 0x08003000 and 0x08003001, the sum right after them at 0x08003002. The final true shows
        // up as :be.
        r.checksums = {Crc(ChecksumKind::Crc16Ccitt, {0x08004000, 0x08005000}, 0x08003000, true),
                       Crc(ChecksumKind::Sum8, {0x08004000, 0x08004010}, 0x08003002)};
        cases.push_back(
            {"quoted, overlap last, two checksums", r,
             "morvane-cli merge image app.hex 'my patch.s19' --to hex --overlap last --fill 0x00 "
             "--fill-range 0x08003000-0x08004000 "
             "--checksum crc16-ccitt:0x08004000-0x08005000@0x08003000:be "
             "--checksum sum8:0x08004000-0x08004010@0x08003002 --record-length 32"});
    }
    {
        ImageRecipe r;
        r.inputs = {app, patch};
        r.output = "first.s28";
        r.to = ImageFormat::Srec;
        r.overlap = OverlapPolicy::First;
        r.srecAddressBytes = 4;
        r.noStartAddress = true;
        cases.push_back({"S3 records, no start", r,
                         "morvane-cli merge first.s28 app.hex 'my patch.s19' --overlap first "
                         "--srec-address-bytes 4 --no-start-address"});
    }
    {
        ImageRecipe r;
        r.inputs = {app, patch};
        // Both inputs are given the same format, and the command says it once, as a single --from
        // after the files. The same file comes in twice, so every byte overlaps and a policy is
        // needed.
        r.inputs[0].format = r.inputs[1].format = ImageFormat::Srec;
        r.inputs[0].path = "my patch.s19";
        r.output = "twice.hex";
        r.to = ImageFormat::Hex;
        r.overlap = OverlapPolicy::Last;
        cases.push_back({"--from", r,
                         "morvane-cli merge twice.hex 'my patch.s19' 'my patch.s19' --from srec "
                         "--overlap last"});
    }
    {
        ImageRecipe r;
        r.inputs = {boot};
        r.output = "boot.bin.out";
        r.to = ImageFormat::Bin;
        r.startAddress = 0x08000001;
        cases.push_back({"BIN, start address", r,
                         "morvane-cli merge boot.bin.out boot.bin@0x08000000 --to bin "
                         "--start-address 0x08000001"});
    }

    {
        ImageRecipe r;
        r.inputs = {boot, app};
        r.output = "image.uf2";
        r.to = ImageFormat::Uf2;
        // The command gives this family by its name, RP2040, not by its number.
        r.uf2Family = 0xE48BFF56;
        r.fill = 0xFF;
        cases.push_back({"UF2 with its family", r,
                         "morvane-cli merge image.uf2 boot.bin@0x08000000 app.hex --fill 0xFF "
                         "--uf2-family RP2040"});
        // The case above holds its own copy of r, so changing r here leaves it alone. Inputs and
        // fill carry over, which is why --fill 0xFF appears again, while the family has to be
        // reset or it would stay in the recipe.
        r.output = "image.msp";
        r.to = ImageFormat::TiTxt;
        r.uf2Family.reset();
        r.recordLength = 32;
        cases.push_back({"TI-TXT by --to", r,
                         "morvane-cli merge image.msp boot.bin@0x08000000 app.hex --to titxt "
                         "--fill 0xFF --record-length 32"});
    }
    {
        // The formats written only, each with its own options.
        ImageRecipe r;
        r.inputs = {boot, app};
        r.output = "image.h";
        r.to = ImageFormat::CArray;
        r.wordBits = 32;
        r.bigEndian = true;
        r.cName = "fw";
        r.cConst = true;
        cases.push_back({"C array", r,
                         "morvane-cli merge image.h boot.bin@0x08000000 app.hex --word-width 32 "
                         "--byte-order be --c-name fw --c-const"});
        // Starts from an empty recipe, so that the C name, const and word settings of the case
        // above do not carry over.
        r = {};
        r.inputs = {boot, app};
        r.output = "ram.mem";
        r.to = ImageFormat::Vmem;
        // Zero is a fill like any other and is written out as --fill 0x00; likewise bigEndian set
        // to false gives --byte-order le, while a recipe that leaves it unset shows no byte order.
        r.fill = 0x00;
        r.wordBits = 64;
        r.bigEndian = false;
        cases.push_back({"Verilog memory", r,
                         "morvane-cli merge ram.mem boot.bin@0x08000000 app.hex --fill 0x00 "
                         "--word-width 64 --byte-order le"});
        r = {};
        r.inputs = {boot, app};
        r.output = "fw.bin.dfu";
        r.to = ImageFormat::Dfu;
        r.dfuVendor = 0x1209;
        r.dfuProduct = 0x0001;
        r.dfuDevice = 0x0200;
        cases.push_back({"DfuSe", r,
                         "morvane-cli merge fw.bin.dfu boot.bin@0x08000000 app.hex --dfu-vendor "
                         "0x1209 --dfu-product 0x0001 --dfu-device 0x0200"});
    }

    const std::string cwd = std::filesystem::current_path();
    // The recipes name their files by relative paths, and both BuildImage here and the shell's
    // child process resolve them against the current directory.
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeCommandLine(c.recipe), c.command);
        // The window's build and save.
        MemoryImage image;
        ASSERT_TRUE(BuildImage(c.recipe, image, kNoStop).succeeded());
        ASSERT_TRUE(SaveImage(c.recipe, image, dir / "window.out", kNoStop).succeeded());
        // The command, run by a shell.
        const std::string line = MergeCommandLine(c.recipe, MORVANE_CLI);
        ASSERT_EQ(testfiles::Run(line), 0) << line;
        EXPECT_EQ(testfiles::ReadFile(dir / c.recipe.output),
                  testfiles::ReadFile(dir / "window.out"));
    }
    std::filesystem::current_path(cwd);
}

TEST(CommandLine, QuotesWhatAShellWouldSplit) {
    // A single quote cannot stand inside single quotes, so it's.hex closes them, adds an escaped
    // quote and opens them again. Quoting $HOME.hex stops the shell from expanding it, and an
    // empty word becomes '' because otherwise it would vanish from the command.
    const std::pair<const char*, const char*> cases[] = {
        {"plain/path-1.hex", "plain/path-1.hex"},
        {"with space.hex", "'with space.hex'"},
        {"it's.hex", "'it'\\''s.hex'"},
        {"$HOME.hex", "'$HOME.hex'"},
        {"", "''"},
    };
    for (const auto& [word, quoted] : cases)
        EXPECT_EQ(ShellQuote(word), quoted) << word;
}
