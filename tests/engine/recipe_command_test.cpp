// The merge command written for a recipe reads back as the same recipe: the byte edits, the
// lengths and the checksums, a CRC by parameters with every one of them.
#include "image/recipe_command.h"
#include "image/recipe_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The recipe that `words` (as MergeCommandArguments writes them) describe.
ImageRecipe ReadBack(const std::vector<std::string>& words) {
    ImageRecipe recipe;
    recipe.output = words.at(1);
    size_t at = 2;
    while (at < words.size() && !words[at].starts_with("--"))
        recipe.inputs.push_back(ParseImageInput(words[at++]));
    for (; at + 1 < words.size(); at += 2) {
        EXPECT_EQ(ImageOptionOf(words[at], true), ImageOptionKind::Valued) << words[at];
        const auto reason = ApplyImageOption(words[at], words[at + 1], recipe);
        EXPECT_FALSE(reason) << words[at] << " " << words[at + 1] << ": " << reason.value_or("");
    }
    return recipe;
}

TEST(RecipeCommand, EditsLengthsAndChecksumsReadBack) {
    ImageRecipe recipe;
    recipe.output = "out.hex";
    recipe.inputs = {{"boot.bin", 0x08000000}, {"app.hex"}};
    for (const auto& [name, value] :
         {std::pair{"--set", "0x08000100=DEADbeef"}, std::pair{"--set", "0x080001FF=00"},
          std::pair{"--length", "0x08000000+0x4000@0x08000104"},
          std::pair{"--length", "0x08004000-0x08008000@0x08000108:2:be"},
          std::pair{"--checksum", "crc16-ccitt-false:0x08000000-0x08000100@0x08000200:be"},
          std::pair{"--checksum", "crc:poly=0x1edc6f41,width=32,refout=true:0x08000000+4@0x300"},
          std::pair{"--checksum", "sum16-neg:0x08000000+5@0x08000400:be"}}) {
        ASSERT_FALSE(ApplyImageOption(name, value, recipe)) << name << " " << value;
    }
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
    const ImageRecipe back = ReadBack(words);
    EXPECT_EQ(MergeCommandArguments(back), words);
    ASSERT_EQ(back.edits.size(), 2u);
    EXPECT_EQ(back.edits[0].address, 0x08000100u);
    EXPECT_EQ(back.edits[0].bytes, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    ASSERT_EQ(back.lengths.size(), 2u);
    EXPECT_EQ(back.lengths[1].size, 2u);
    EXPECT_TRUE(back.lengths[1].bigEndian);
    ASSERT_EQ(back.checksums.size(), 3u);
    EXPECT_EQ(back.checksums[1].kind, ChecksumKind::Crc);
    EXPECT_EQ(back.checksums[1].crc, recipe.checksums[1].crc);
    EXPECT_EQ(back.checksums[1].crc, (CrcParameters{32, 0x1EDC6F41, 0, false, true, 0}));
    EXPECT_EQ(StoredWidth(back.checksums[1]), 4u);
    EXPECT_EQ(back.checksums[2].kind, ChecksumKind::Sum16Neg);
    EXPECT_TRUE(back.checksums[2].bigEndian);
}

} // namespace
