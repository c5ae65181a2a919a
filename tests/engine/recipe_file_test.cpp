// The recipe file: what the writer writes reads back as the same build, every word of a line as
// a shell would split it, paths from the recipe's folder, and every wrong line refused with its
// number and why.
#include "checksum_request.h"
#include "image/recipe_command.h"
#include "image/recipe_file.h"
#include "image/recipe_paths.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The build a recipe stands for, compared as the command that runs it ("/a/../b" as "/b").
std::vector<std::string> Build(ImageRecipe recipe) {
    for (ImageInput& input : recipe.inputs)
        input.path = std::filesystem::path(input.path).lexically_normal().generic_string();
    std::vector<std::string> words = MergeCommandArguments(recipe);
    // Adds one word per input, in order: the name of its forced format, or "-" for none. A format
    // lost or moved to another input then shows, whatever the command's words say of it.
    for (const ImageInput& input : recipe.inputs)
        words.push_back(input.format ? RowOf(*input.format).name : "-");
    return words;
}

// Reads text that has to be valid. EXPECT is used because gtest's ASSERT macros can't return from
// a function with a result. The message dereferences problem, which works because gtest evaluates
// it just when the check fails, that is when problem is set.
ImageRecipe Parsed(const std::string& text, const std::string& folder = "/work") {
    ImageRecipe recipe;
    const auto problem = ParseRecipeText(text, folder, recipe);
    EXPECT_FALSE(problem) << problem->line << ": " << problem->reason << "\n" << text;
    return recipe;
}

} // namespace

TEST(RecipeFile, WritesWhatReadsBackAsTheSameBuild) {
    std::vector<ImageRecipe> cases;
    ImageRecipe r;
    r.inputs = {{"/work/boot.bin", 0x08000000}, {"/work/build/app.hex"}};
    r.output = "/work/out/release.s37";
    cases.push_back(r);
    r.inputs = {{"/work/my patch.s19"}, {"/work/it's $HOME \"q\".hex"}, {"/elsewhere/a@b.hex"}};
    r.output = "/work/image";
    r.to = ImageFormat::Hex;
    r.overlap = OverlapPolicy::Last;
    r.crop = {AddressSpan{0x08000000, 0x08040000}, AddressSpan{0x08100000, 0x08100010}};
    // Zero is a real fill byte: taking it for "not set" would lose --fill, and the fill range set
    // next is refused without it.
    r.fill = 0x00;
    r.fillRange = AddressSpan{0x08003000, 0x08004000};
    r.recordLength = 32;
    r.checksums = {Crc(ChecksumKind::Crc16Ccitt, {0x08000000, 0x08001000}, 0x08003000, true),
                   Crc(ChecksumKind::Stm32Crc, {0x08000000, 0x0803FFFC}, 0x0803FFFC, false)};
    r.startAddress = 0x08000101;
    r.base = 0x20000000;
    cases.push_back(r);
    r.output = "/work/flash.bin";
    // What isn't reset carries over, so this case still has the crops, fill, checksums, start
    // address and base of the one before.
    r.to.reset();
    r.recordLength.reset();
    r.maxBinSize = 1u << 20;
    cases.push_back(r);
    ImageRecipe s;
    // The first format contradicts the file's extension, so it survives the round trip only if the
    // recipe text states it.
    s.inputs = {{"/work/a.hex", {}, ImageFormat::Srec}, {"/work/b.bin", 0x100, ImageFormat::Bin}};
    s.output = "/work/low.srec";
    s.srecAddressBytes = 2;
    s.noStartAddress = true;
    cases.push_back(s);
    s.inputs[1].format = ImageFormat::Srec;
    s.output = "/work/family.uf2";
    s.srecAddressBytes = 0;
    s.uf2Family = 0xE48BFF56;
    cases.push_back(s);

    for (const ImageRecipe& recipe : cases) {
        const std::string text = RecipeText(recipe, "/work");
        SCOPED_TRACE(text);
        EXPECT_EQ(Build(Parsed(text)), Build(recipe));
    }
}

TEST(RecipeFile, NamesItsPathsFromItsFolder) {
    ImageRecipe recipe;
    recipe.inputs = {{"/p/fw/boot.bin", 0x08000000}, {"/p/build/app one.hex"}};
    recipe.output = "/p/fw/out.s19";
    const std::string text = RecipeText(recipe, "/p/fw");
    // The newlines on both sides pin the whole line, so a prefix such as "./" or an extra word
    // would fail.
    EXPECT_NE(text.find("\noutput out.s19\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninput boot.bin@0x08000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninput '../build/app one.hex'\n"), std::string::npos) << text;
    // Taken from the folder the recipe is read in, as the file lies there.
    const ImageRecipe read = Parsed(text, "recipes/fw");
    // The folder is put in front without resolving "..", which is why the path below keeps
    // "fw/../build".
    EXPECT_EQ(read.output, "recipes/fw/out.s19");
    EXPECT_EQ(read.inputs[1].path, "recipes/fw/../build/app one.hex");
    // An empty folder adds nothing, not even a slash that would make the path absolute.
    EXPECT_EQ(Parsed(text, "").inputs[0].path, "boot.bin");
    // Names outside any code page: UTF-8 in, UTF-8 out.
    recipe.inputs = {{"/p/Gr\u00f6\u00dfe/\u4e2d.hex"}};
    // Quoted although the path holds no space: the non-ASCII letters are enough for that.
    EXPECT_NE(RecipeText(recipe, "/p/fw").find("\ninput '../Gr\u00f6\u00dfe/\u4e2d.hex'\n"),
              std::string::npos);
    // An absolute path stays as it is.
    EXPECT_EQ(Parsed("morvane-recipe 1\noutput o.hex\ninput /abs/a.hex\n").inputs[0].path,
              "/abs/a.hex");
}

TEST(RecipeFile, SplitsWordsAsAShellDoes) {
    // Adjacent pieces join into one word: 'it' then \' then 's.hex' gives it's.hex. A # opens a
    // comment only at the start of a word, so a#b.hex stays whole, and an address may follow the
    // closing quote.
    const std::pair<const char*, const char*> cases[] = {
        {"input plain.hex", "plain.hex"},
        {"input 'two words.hex'", "two words.hex"},
        {"input \"say \\\"hi\\\" \\\\ \\$x.hex\"", "say \"hi\" \\ \\$x.hex"},
        {"input two\\ words.hex", "two words.hex"},
        {"input 'it'\\''s.hex'", "it's.hex"},
        {"  input\t'a'\"b\"c.hex   # a comment", "abc.hex"},
        {"input a#b.hex", "a#b.hex"},
        {"input 'my boot.bin'@0x10", "my boot.bin"},
    };
    // A byte-order mark before the first line is no part of it.
    EXPECT_EQ(Parsed("\xEF\xBB\xBFmorvane-recipe 1\noutput o.hex\ninput a.hex\n", "").output,
              "o.hex");
    for (const auto& [line, path] : cases) {
        // The lines in front make each case also cover a leading comment, a blank line and a CR LF
        // ending; the version line has to be the first that says something, not the first of the
        // file.
        const ImageRecipe read = Parsed(
            std::string("# leading comment\n\nmorvane-recipe 1\r\noutput o.hex\n") + line + "\n",
            "");
        ASSERT_EQ(read.inputs.size(), 1u) << line;
        EXPECT_EQ(read.inputs[0].path, path) << line;
    }
}

TEST(RecipeFile, RefusesAWrongLineWithItsNumber) {
    // Three good lines, so a line added after them is number 4.
    const std::string head = "morvane-recipe 1\noutput o.hex\ninput a.hex\n";
    struct Case {
        std::string text;
        size_t line;
        const char* reason;
    };
    const Case cases[] = {
        {"output o.hex\n", 1, "a recipe starts with the line 'morvane-recipe 1'"},
        {"# new\nmorvane-recipe 2\n", 2, "recipe version '2' is not one this program reads (1)"},
        {head + "--crop 5\n", 4, "bad range in '--crop 5' (START-END or START+LENGTH)"},
        {head + "--crop\n", 4, "--crop takes one value"},
        {head + "--no-start-address yes\n", 4, "--no-start-address takes no value"},
        {head + "--crop=0x0-0x10\n", 4, "unknown line '--crop=0x0-0x10'"},
        {head + "copy a b\n", 4, "unknown line 'copy'"},
        {head + "output p.hex\n", 4, "a recipe has one output line"},
        {head + "output\n", 4, "an output line is 'output PATH'"},
        {head + "input 'open.hex\n", 4, "the quote ' is not closed"},
        {head + "input a.hex\\\n", 4, "a backslash ends the line"},
        {head + "input b.hex --from nothing\n", 4, "--from takes "},
        {head + "input b.hex b.hex\n", 4, "an input line is 'input PATH[@ADDR]'"},
        {head + "morvane-recipe 1\n", 4, "the version line comes once, first"},
        {head + "--fill-range 0x0-0x10\n", 0, "--fill-range needs --fill BYTE"},
        {"morvane-recipe 1\ninput a.hex\n", 0, "no output line"},
        {"morvane-recipe 1\noutput o.hex\n", 0, "no input line"},
        {"# only a comment\n", 0, "no recipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageRecipe recipe;
        // A marker: most cases hold a good "output o.hex" line before the fault, and a failed
        // parse must not let that reach the caller's recipe.
        recipe.output = "untouched";
        const auto problem = ParseRecipeText(c.text, "", recipe);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->line, c.line);
        // Compares the beginning only, so a row may leave the rest of a reason open, as "--from
        // takes " does.
        EXPECT_TRUE(problem->reason.starts_with(c.reason)) << problem->reason;
        EXPECT_EQ(recipe.output, "untouched");
    }
}

TEST(RecipeFile, ReadsAFileAndSaysWhereItIsWrong) {
    testfiles::TempDir dir;
    // The fourth line is wrong because 0x100 is 256, one more than a byte holds.
    testfiles::WriteText(dir / "r.morvane",
                         "morvane-recipe 1\noutput o.hex\ninput a.hex@0x10\n--fill 0x100\n");
    ImageRecipe recipe;
    auto problem = ReadRecipeFile(dir / "r.morvane", recipe);
    ASSERT_TRUE(problem);
    EXPECT_EQ(RecipeProblemPlace(dir / "r.morvane", *problem), dir / "r.morvane" + ":4");
    problem = ReadRecipeFile(dir / "missing.morvane", recipe);
    ASSERT_TRUE(problem);
    // Without a line to point at, the place is the file name alone, with no ":0" after it.
    EXPECT_EQ(RecipeProblemPlace("m", *problem), "m");
    EXPECT_TRUE(problem->reason.starts_with("can't be read")) << problem->reason;

    testfiles::WriteText(dir / "r.morvane", "morvane-recipe 1\noutput o.hex\ninput a.hex@0x10\n");
    ASSERT_FALSE(ReadRecipeFile(dir / "r.morvane", recipe));
    // As paths: a Windows folder may be written with either separator.
    EXPECT_EQ(std::filesystem::path(recipe.inputs[0].path), std::filesystem::path(dir / "a.hex"));
    EXPECT_EQ(recipe.inputs[0].address, 0x10u);
}

TEST(RecipeFile, CommandRunsInTheRecipesFolder) {
    ImageRecipe recipe;
    recipe.inputs = {{"/p/fw/boot.bin", 0x08000000}, {"/p/my app.hex"}};
    recipe.output = "/out/o.hex";
    // From /p/fw the output /out/o.hex is two folders up, and the paths hold only after the cd.
    // Just the word with a space is quoted.
    EXPECT_EQ(MergeCommandLineIn("/p/fw", recipe),
              "cd /p/fw && morvane-cli merge ../../out/o.hex boot.bin@0x08000000 '../my app.hex'");
    // The first 15 characters end right after "mc", so this checks the quoted folder and the given
    // program name.
    EXPECT_EQ(MergeCommandLineIn("/p q", recipe, "mc").substr(0, 15), "cd '/p q' && mc");
}
