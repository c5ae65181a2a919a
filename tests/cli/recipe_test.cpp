// morvane-cli build: a recipe file writes what the merge command of the same words writes, its
// paths taken from the recipe's folder; a wrong recipe is refused with its file and line, and
// nothing is written.
#include "cli_driver.h"
#include "cli_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testfiles::TempDir;

const std::string kHead = "morvane-recipe 1\n";

// Googletest builds a new fixture for each test, so the tests share no files. Inputs lie in the
// top folder and the recipe in fw/, which is why recipes reach them through "../": a path taken
// from the working folder instead would miss them.
class RecipeBuild : public ::testing::Test {
protected:
    void SetUp() override {
        clitest::WriteInputs(dir);
        std::filesystem::create_directory(dir / "fw");
    }
    TempDir dir;
};

} // namespace

TEST_F(RecipeBuild, WritesWhatMergeWrites) {
    struct Case {
        const char* name;
        std::string recipe; // in fw/, naming the files of the test's folder
        std::vector<std::string> merge;
    };
    // The second case mixes quoting styles: in '../small.bin'@0x0100 the quote closes before the
    // address, and the apostrophe in "# the programmer's file" must not open one. The last case
    // puts an option at the end of an input line and another on its own line.
    const Case cases[] = {
        {"two inputs as S-records",
         "output ../out.s19\ninput ../small.bin@0x08000000\ninput ../gaps.hex\n",
         {"merge", "out.s19", "small.bin@0x08000000", "gaps.hex"}},
        {"comments, quotes, crop, fill and a checksum",
         "# release\n\n"
         "output \"../out.hex\"   # the programmer's file\n"
         "input '../small.bin'@0x0100\n"
         "input ../random.bin@0x00000200\n"
         "--crop 0x100+0x20000\n--fill 0xFF\n--record-length 32\n"
         "--checksum crc32:0x100-0x1FFFC@0x1FFFC:be\n",
         {"merge", "out.hex", "small.bin@0x0100", "random.bin@0x00000200", "--crop",
          "0x100+0x20000", "--fill", "0xFF", "--record-length", "32", "--checksum",
          "crc32:0x100-0x1FFFC@0x1FFFC:be"}},
        {"overlap, S1 records, no start address",
         "output ../out.srec\ninput ../small.bin@0x10\ninput ../two.bin@0x10\n"
         "--overlap last\n--srec-address-bytes 2\n--no-start-address\n",
         {"merge", "out.srec", "small.bin@0x10", "two.bin@0x10", "--overlap", "last",
          "--srec-address-bytes", "2", "--no-start-address"}},
        {"--from and --to",
         "output ../out\ninput ../gaps.hex --from hex\n--to titxt\n",
         {"merge", "out", "gaps.hex", "--from", "hex", "--to", "titxt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output's name as merge sees it from the test's folder. The recipe must name the same
        // file with "../" before it, or the comparison below finds no file where it looks.
        const std::string output = c.merge[1];
        testfiles::WriteText(dir / "fw/r.morvane", kHead + c.recipe);
        const clitest::Outcome merged = clitest::Run(dir, c.merge);
        ASSERT_EQ(merged.status, 0) << merged.err;
        const testfiles::Bytes expected = testfiles::ReadFile(dir / output);
        // Merge's file goes before build runs, otherwise a build that wrote nothing would pass by
        // leaving it there.
        std::filesystem::remove(dir / output);
        const clitest::Outcome built = clitest::Run(dir, {"build", "fw/r.morvane"});
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(built.err, "");
        EXPECT_EQ(testfiles::ReadFile(dir / output), expected);
        // -o writes elsewhere, in the recipe's format whatever the name says.
        const clitest::Outcome other =
            clitest::Run(dir, {"build", "-q", "fw/r.morvane", "-o", "fw/other.bin"});
        ASSERT_EQ(other.status, 0) << other.err;
        // The path after -o counts from the working folder, unlike the paths inside the recipe:
        // taken from the recipe's folder, it would be fw/fw/other.bin.
        EXPECT_EQ(testfiles::ReadFile(dir / "fw/other.bin"), expected);
    }
}

TEST_F(RecipeBuild, RefusesAWrongRecipeWithItsLine) {
    struct Case {
        const char* name;
        std::string recipe;
        // The start of stderr after "morvane-cli: ", so more text may follow. A fault of one line
        // carries its number, while one of the whole recipe, such as a missing input line, has the
        // file's name alone.
        std::string message;
    };
    const std::string body = "output ../out.hex\ninput ../small.bin@0x10\n";
    const Case cases[] = {
        {"no version line", body,
         "fw/r.morvane:1: a recipe starts with the line 'morvane-recipe 1'"},
        {"a bad option value", kHead + body + "--fill 256\n",
         "fw/r.morvane:4: bad byte in '--fill 256' (0 to 255 or 0x00 to 0xFF)"},
        {"an option of another command", kHead + body + "--all-in-one\n",
         "fw/r.morvane:4: unknown line '--all-in-one' (input, output or an option of "
         "morvane-cli merge)"},
        {"an open quote", kHead + "output '../out.hex\n",
         "fw/r.morvane:2: the quote ' is not closed"},
        {"options that don't fit the output", kHead + body + "--srec-address-bytes 2\n",
         "fw/r.morvane: --srec-address-bytes applies to outputs as S-records, not as Intel HEX"},
        {"no input", kHead + "output ../out.hex\n", "fw/r.morvane: no input line"},
        {"a missing input, named from the recipe's folder", kHead + body + "input ../missing.hex\n",
         "fw/../missing.hex: Error: Can't open the source file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::WriteText(dir / "fw/r.morvane", c.recipe);
        const clitest::Outcome built = clitest::Run(dir, {"build", "fw/r.morvane"});
        // Status 1 is for a recipe that can't be carried out; a wrong command line gives 2, as
        // tested at the end.
        EXPECT_EQ(built.status, 1);
        EXPECT_TRUE(built.err.starts_with("morvane-cli: " + c.message)) << built.err;
        // The cases share one folder, so an out.hex left by one of them would fail the later ones
        // too. In the missing-input case the first input is good, and still no output may appear.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.hex"));
    }
    const clitest::Outcome missing = clitest::Run(dir, {"build", "none.morvane"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.starts_with("morvane-cli: none.morvane: ")) << missing.err;
    // None of these recipe files exists, yet the status is 2 and not 1: the arguments are checked
    // before a recipe is opened. The last call shows that build takes no merge options of its own;
    // they belong in the recipe.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"build"},
                                               {"build", "a.morvane", "b.morvane"},
                                               {"build", "a.morvane", "-o"},
                                               {"build", "a.morvane", "--crop", "0x0-0x10"}}) {
        const clitest::Outcome usage = clitest::Run(dir, wrong);
        // The last word differs in each of the four calls, so it is enough to tell which one
        // failed.
        EXPECT_EQ(usage.status, 2) << wrong.back();
        EXPECT_NE(usage.err.find("usage: morvane-cli build [-q] RECIPE [-o OUT]"),
                  std::string::npos)
            << usage.err;
    }
}
