// The record formatting options in the shown morvane-cli merge line: each recipe gives its
// words, and those words, read back as the command line reads them, give the same recipe.
#include "image/recipe_command.h"
#include "image/recipe_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The recipe the words after "merge OUT IN" make, option by option.
ImageRecipe Parsed(const std::vector<std::string>& words) {
    ImageRecipe recipe;
    recipe.output = words.at(1);
    recipe.inputs.push_back(ParseImageInput(words.at(2)));
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string name = words[i];
        const ImageOptionKind kind = ImageOptionOf(name, true);
        EXPECT_NE(kind, ImageOptionKind::None) << name;
        const std::string value = kind == ImageOptionKind::Valued ? words.at(++i) : "";
        const auto refused = ApplyImageOption(name, value, recipe);
        EXPECT_FALSE(refused) << *refused;
    }
    const auto checked = CheckImageOptions(recipe);
    EXPECT_FALSE(checked) << *checked;
    return recipe;
}

TEST(RecipeCommand, RecordFormattingIsShownAndReadBack) {
    struct Case {
        const char* output;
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
             r.srecHeader = "boot loader v1.2 'rc'";
             r.srecCount = true;
         },
         "morvane-cli merge out.s19 app.bin@0x00000000 --srec-header "
         "'boot loader v1.2 '\\''rc'\\''' --srec-count"},
        {"out.s19",
         [](ImageRecipe& r) {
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
        const ImageRecipe back = Parsed(MergeCommandArguments(recipe));
        EXPECT_EQ(MergeCommandLine(back, "morvane-cli"), c.command);
        EXPECT_EQ(back.lineEnding, recipe.lineEnding) << c.command;
        EXPECT_EQ(back.hexAddressing, recipe.hexAddressing) << c.command;
        EXPECT_EQ(back.hexWordAddresses, recipe.hexWordAddresses) << c.command;
        EXPECT_EQ(back.srecHeader, recipe.srecHeader) << c.command;
        EXPECT_EQ(back.srecCount, recipe.srecCount) << c.command;
    }
}

} // namespace
