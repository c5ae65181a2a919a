// The shown morvane-cli merge line: each recipe gives its words, and those words, read back as the
// command line reads them, give the same recipe (record formatting, byte edits, lengths and
// checksums, a CRC by parameters with every one of them).
#include "image/recipe_command.h"
#include "image/recipe_file.h"
#include "image/recipe_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The recipe the words after "merge OUT IN..." make, option by option.
ImageRecipe Parsed(const std::vector<std::string>& words) {
    ImageRecipe recipe;
    // Word 0 is "merge" and word 1 the output; at() throws if the line is too short, which fails
    // the test.
    recipe.output = words.at(1);
    size_t i = 2;
    // Inputs run up to the first word that starts with "--", so an input has to come before the
    // options.
    while (i < words.size() && !words[i].starts_with("--"))
        recipe.inputs.push_back(ParseImageInput(words[i++]));
    for (; i < words.size(); ++i) {
        const std::string name = words[i];
        const ImageOptionKind kind = ImageOptionOf(name, true);
        // EXPECT and not ASSERT throughout this helper: a fatal assertion returns without a value,
        // which a function that returns a recipe can't do.
        EXPECT_NE(kind, ImageOptionKind::None) << name;
        // A valued option takes the next word too and moves the index past it, so that the value
        // isn't read as an option name. A flag gets an empty value.
        const std::string value = kind == ImageOptionKind::Valued ? words.at(++i) : "";
        // The result holds the reason for a refusal and is empty when the option was taken. The
        // message is built only when the expectation fails, so the dereference never meets an
        // empty result.
        const auto refused = ApplyImageOption(name, value, recipe);
        EXPECT_FALSE(refused) << *refused;
    }
    // Checked once all options are in, since the check takes the whole recipe and not one option.
    const auto checked = CheckImageOptions(recipe);
    EXPECT_FALSE(checked) << *checked;
    return recipe;
}

TEST(RecipeCommand, RecordFormattingIsShownAndReadBack) {
    struct Case {
        const char* output;
        // Changes the fields under test on a recipe that already has its output and input. The
        // lambdas capture nothing, so they convert to a plain function pointer.
        void (*set)(ImageRecipe&);
        const char* command;
    };
    const Case cases[] = {
        {"out.hex", [](ImageRecipe&) {}, "morvane-cli merge out.hex app.bin@0x00000000"},
        {"out.hex",
         [](ImageRecipe& r) {
             r.lineEnding = LineEnding::Lf;
             r.hexAddressing = HexAddressing::Segment;
         },
         "morvane-cli merge out.hex app.bin@0x00000000 --line-ending lf --hex-address segment"},
        {"out.hex",
         [](ImageRecipe& r) {
             r.lineEnding = LineEnding::CrLf;
             r.hexAddressing = HexAddressing::Linear;
             r.hexWordAddresses = true;
         },
         "morvane-cli merge out.hex app.bin@0x00000000 --line-ending crlf --hex-address linear "
         "--hex-word-addresses"},
        {"out.s19",
         [](ImageRecipe& r) {
             // The quotes in the header test the shell quoting: each one closes the quoted word,
             // stands escaped as \' and opens the word again.
             r.srecHeader = "boot loader v1.2 'rc'";
             r.srecCount = true;
         },
         "morvane-cli merge out.s19 app.bin@0x00000000 --srec-header "
         "'boot loader v1.2 '\\''rc'\\''' --srec-count"},
        {"out.s19",
         [](ImageRecipe& r) {
             // An empty header and a count of false are settings of their own, unlike fields left
             // unset: they're written as --srec-header '' and --no-srec-count, where the first
             // case writes no option.
             r.srecHeader = "";
             r.srecCount = false;
         },
         "morvane-cli merge out.s19 app.bin@0x00000000 --srec-header '' --no-srec-count"},
        {"out.txt", [](ImageRecipe& r) { r.lineEnding = LineEnding::Lf; },
         "morvane-cli merge out.txt app.bin@0x00000000 --line-ending lf"},
    };
    for (const Case& c : cases) {
        ImageRecipe recipe;
        recipe.output = c.output;
        recipe.inputs = {{"app.bin", 0}};
        c.set(recipe);
        EXPECT_EQ(MergeCommandLine(recipe, "morvane-cli"), c.command);
        // The way back starts from the separate words, not the quoted line, so the reading doesn't
        // depend on undoing the shell quoting.
        const ImageRecipe back = Parsed(MergeCommandArguments(recipe));
        EXPECT_EQ(MergeCommandLine(back, "morvane-cli"), c.command);
        // The fields are compared one by one as well, because two equal lines wouldn't reveal a
        // setting that the writer leaves out.
        EXPECT_EQ(back.lineEnding, recipe.lineEnding) << c.command;
        EXPECT_EQ(back.hexAddressing, recipe.hexAddressing) << c.command;
        EXPECT_EQ(back.hexWordAddresses, recipe.hexWordAddresses) << c.command;
        EXPECT_EQ(back.srecHeader, recipe.srecHeader) << c.command;
        EXPECT_EQ(back.srecCount, recipe.srecCount) << c.command;
    }
}

TEST(RecipeCommand, EditsLengthsAndChecksumsReadBack) {
    ImageRecipe recipe;
    recipe.output = "out.hex";
    recipe.inputs = {{"boot.bin", 0x08000000}, {"app.hex"}};
    // These go through the same call as command line options, in forms that differ from the
    // written one: lower-case digits, START+LENGTH ranges, a checksum alias and CRC parameters out
    // of order or left out.
    for (const auto& [name, value] :
         {std::pair{"--set", "0x08000100=DEADbeef"}, std::pair{"--set", "0x080001FF=00"},
          std::pair{"--length", "0x08000000+0x4000@0x08000104"},
          std::pair{"--length", "0x08004000-0x08008000@0x08000108:2:be"},
          std::pair{"--checksum", "crc16-ccitt-false:0x08000000-0x08000100@0x08000200:be"},
          std::pair{"--checksum", "crc:poly=0x1edc6f41,width=32,refout=true:0x08000000+4@0x300"},
          std::pair{"--checksum", "sum16-neg:0x08000000+5@0x08000400:be"}}) {
        ASSERT_FALSE(ApplyImageOption(name, value, recipe)) << name << " " << value;
    }
    // The line shows the normal form. 0x08000000+0x4000 becomes 0x08000000-0x08004000,
    // crc16-ccitt-false becomes crc16-ccitt, and the CRC lists all six parameters, with zero or
    // false for those not given.
    EXPECT_EQ(MergeCommandLine(recipe),
              "morvane-cli merge out.hex boot.bin@0x08000000 app.hex "
              "--set 0x08000100=DEADBEEF --set 0x080001FF=00 "
              "--length 0x08000000-0x08004000@0x08000104 "
              "--length 0x08004000-0x08008000@0x08000108:2:be "
              "--checksum crc16-ccitt:0x08000000-0x08000100@0x08000200:be "
              "--checksum crc:width=32,poly=0x1EDC6F41,init=0x00000000,refin=false,refout=true,"
              "xorout=0x00000000:0x08000000-0x08000004@0x00000300 "
              "--checksum sum16-neg:0x08000000-0x08000005@0x08000400:be");

    const std::vector<std::string> words = MergeCommandArguments(recipe);
    const ImageRecipe back = Parsed(words);
    // The normal form has to be stable: reading it and writing it again gives the same words. The
    // checks below then look at the values behind them.
    EXPECT_EQ(MergeCommandArguments(back), words);
    ASSERT_EQ(back.edits.size(), 2u);
    EXPECT_EQ(back.edits[0].address, 0x08000100u);
    // The first pair of digits is the byte at the lowest address, with no byte order applied.
    EXPECT_EQ(back.edits[0].bytes, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    ASSERT_EQ(back.lengths.size(), 2u);
    EXPECT_EQ(back.lengths[1].size, 2u);
    EXPECT_TRUE(back.lengths[1].bigEndian);
    ASSERT_EQ(back.checksums.size(), 3u);
    EXPECT_EQ(back.checksums[1].kind, ChecksumKind::Crc);
    EXPECT_EQ(back.checksums[1].crc, recipe.checksums[1].crc);
    // In the order width, poly, init, refin, refout, xorout. The two flags differ, so a mix-up
    // between them would show.
    EXPECT_EQ(back.checksums[1].crc, (CrcParameters{32, 0x1EDC6F41, 0, false, true, 0}));
    // A CRC of 32 bits is stored in 4 bytes.
    EXPECT_EQ(StoredWidth(back.checksums[1]), 4u);
    EXPECT_EQ(back.checksums[2].kind, ChecksumKind::Sum16Neg);
    EXPECT_TRUE(back.checksums[2].bigEndian);
}

} // namespace

// A field of merge words, as Morvane Image's other options hold them: split as a recipe line,
// applied as the command line applies them, written back as the same line.
TEST(RecipeCommand, OptionWordsReadAndWriteBack) {
    struct Case {
        const char* line;
        const char* written; // nullptr: the line itself
    };
    // Options are written in a fixed order, whatever order they were given in: --line-ending comes
    // before --srec-header, and --max-bin-size before --start-address. Values are normalised too,
    // such as 1M to 1048576, and the CRC's hex values are padded to its width, four digits for 16
    // bits.
    const Case cases[] = {
        {"--exclude 0x00000010-0x00000020 --swap 4", nullptr},
        {"--word-width 16 --byte-order be --c-name boot --c-const", nullptr},
        {"--no-srec-count --srec-header 'boot loader' --line-ending crlf",
         "--line-ending crlf --srec-header 'boot loader' --no-srec-count"},
        {"--crop 0x0-0x100 --crop 0x200+0x10", "--crop 0x00000000-0x00000100 --crop "
                                               "0x00000200-0x00000210"},
        {"--checksum crc:width=16,poly=0x1021,init=0xFFFF:0x0-0x10@0x10",
         "--checksum crc:width=16,poly=0x1021,init=0xFFFF,refin=false,refout=false,xorout=0x0000:"
         "0x00000000-0x00000010@0x00000010"},
        {"--base 0x08000000 --start-address 0x08000101 --max-bin-size 1M",
         "--base 0x08000000 --max-bin-size 1048576 --start-address 0x08000101"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        // Splitting takes the quotes off, so 'boot loader' arrives as one word; ShellLine below
        // puts them back.
        ASSERT_FALSE(SplitRecipeWords(c.line, words)) << c.line;
        ImageRecipe recipe;
        const auto refused = ApplyImageWords(words, recipe);
        ASSERT_FALSE(refused) << c.line << ": " << *refused;
        EXPECT_EQ(ShellLine(MergeOptionWords(recipe)), c.written ? c.written : c.line);
    }
}

TEST(RecipeCommand, RefusedOptionWordsNameTheWord) {
    struct Case {
        std::vector<std::string> words;
        const char* reason;
    };
    // The last case starts with a valid flag, which takes no value, so the refusal has to name the
    // option after it. "--from" is refused although it looks like an option, and a range whose end
    // lies below its start counts as malformed.
    const Case cases[] = {
        {{"--swap", "3"}, "--swap takes 2, 4 or 8 (the bytes of a unit)"},
        {{"--crop"}, "--crop takes a value"},
        {{"crop", "0x0-0x10"}, "'crop' is no option of merge"},
        {{"--from", "hex"}, "'--from' is no option of merge"},
        {{"--exclude", "0x10-0x0"},
         "bad range in '--exclude 0x10-0x0' (START-END or START+LENGTH)"},
        {{"--c-const", "--c-name", "9lives"},
         "--c-name takes a C identifier (letters, digits and '_', not first a digit)"},
    };
    for (const Case& c : cases) {
        ImageRecipe recipe;
        const auto refused = ApplyImageWords(c.words, recipe);
        // Fatal, because the next line dereferences the reason.
        ASSERT_TRUE(refused) << c.reason;
        EXPECT_EQ(*refused, c.reason);
    }
}

TEST(RecipeCommand, UF2FamiliesAreOfferedByName) {
    const std::vector<OptionChoice> families = OptionChoices("--uf2-family");
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_FALSE(families.empty());
    for (const OptionChoice& family : families) {
        ImageRecipe recipe;
        // Each offered name has to be one the option accepts, and has to set the value listed
        // beside it.
        ASSERT_FALSE(ApplyImageOption("--uf2-family", family.name, recipe)) << family.name;
        EXPECT_EQ(recipe.uf2Family, family.value) << family.name;
    }
    // An option that takes a free value, such as a range, has no list to offer.
    EXPECT_TRUE(OptionChoices("--crop").empty());
}
