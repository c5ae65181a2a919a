// The merge command a window shows for its recipe, read back by morvane-cli's own command line:
// every input's place (an address, an offset up or down), the crop and exclude ranges in their
// order, the swap and the other steps come back as they were.
#include "command_line.h"
#include "image/recipe_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// std::pair brings the == and the printing that EXPECT_EQ needs, and a vector compares element by
// element, so the same spans in another order count as different.
std::vector<std::pair<uint64_t, uint64_t>> Pairs(const std::vector<AddressSpan>& spans) {
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    for (const AddressSpan& span : spans)
        pairs.emplace_back(span.start, span.end);
    return pairs;
}

// The recipe that `arguments` (after the program's name) give.
ImageRecipe Parsed(const std::vector<std::string>& arguments) {
    // The pointers borrow from `arguments`, which must outlive the parse. The vector gets no
    // closing null pointer: the count passed along is its only end mark.
    std::vector<const char*> argv = {"morvane-cli"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // An ASSERT can't stand in a function that returns a value. After a refusal the code goes on,
    // prints the parser's text and returns whatever image the result holds.
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.text;
    return line.invocation.image;
}

// Returns void so that ASSERT_EQ can leave it: unequal sizes stop here, before an index could run
// past the shorter vector. That ends this helper only, and the calling test goes on with its next
// case.
void ExpectSame(const ImageRecipe& back, const ImageRecipe& recipe) {
    ASSERT_EQ(back.inputs.size(), recipe.inputs.size());
    for (size_t i = 0; i < recipe.inputs.size(); ++i) {
        EXPECT_EQ(back.inputs[i].path, recipe.inputs[i].path);
        EXPECT_EQ(back.inputs[i].address, recipe.inputs[i].address) << recipe.inputs[i].path;
        EXPECT_EQ(back.inputs[i].offset, recipe.inputs[i].offset) << recipe.inputs[i].path;
        EXPECT_EQ(back.inputs[i].format, recipe.inputs[i].format) << recipe.inputs[i].path;
    }
    EXPECT_EQ(back.output, recipe.output);
    EXPECT_EQ(Pairs(back.crop), Pairs(recipe.crop));
    EXPECT_EQ(Pairs(back.exclude), Pairs(recipe.exclude));
    EXPECT_EQ(back.swap, recipe.swap);
    EXPECT_EQ(back.fill, recipe.fill);
    EXPECT_EQ(back.base, recipe.base);
    ASSERT_EQ(back.checksums.size(), recipe.checksums.size());
    for (size_t i = 0; i < recipe.checksums.size(); ++i) {
        EXPECT_EQ(back.checksums[i].kind, recipe.checksums[i].kind);
        EXPECT_EQ(back.checksums[i].address, recipe.checksums[i].address);
    }
}

TEST(RecipeCommand, ReadsBackAsTheRecipe) {
    struct Case {
        const char* name;
        ImageRecipe recipe;
        std::vector<std::string> words; // what MergeCommandArguments gives
    };
    // Each push_back copies `r`, so a block can change it afterwards and build its next case on
    // what the last one left.
    std::vector<Case> cases;
    {
        ImageRecipe r;
        r.output = "out.hex";
        r.inputs = {{"boot.bin", 0x08000000}, {"app.hex"}};
        r.inputs[1].offset = 0x20000;
        cases.push_back(
            {"offset up", r, {"merge", "out.hex", "boot.bin@0x08000000", "app.hex@+0x00020000"}});
        r.inputs[1].offset = -0x08000000;
        r.inputs.push_back({"at 0.bin"});
        // An offset of 0 is still written, as @+0x00000000. The space in the name needs no quoting
        // here, since the words reach the parser as separate arguments and pass through no shell.
        r.inputs[2].offset = 0;
        cases.push_back({"offset down, and 0 on a BIN",
                         r,
                         {"merge", "out.hex", "boot.bin@0x08000000", "app.hex@-0x08000000",
                          "at 0.bin@+0x00000000"}});
    }
    {
        ImageRecipe r;
        r.output = "out.s19";
        r.inputs = {{"fw.elf"}};
        // The ll keeps the sign: 0xFFFFFFFF alone is an unsigned int, and negating it would wrap
        // round to 1 instead of giving -4294967295.
        r.inputs[0].offset = -0xFFFFFFFFll;
        r.base = 0x1000;
        // The first two crops overlap and the excludes run downwards, 0x08000200 before
        // 0x08000000. Sorting or merging the spans anywhere on the way would change the words and
        // fail the case.
        r.crop = {{0x08000000, 0x08004000}, {0x08000100, 0x08010000}, {0x20000000, 0x20000010}};
        r.exclude = {{0x08000200, 0x08000300}, {0x08000000, 0x08000004}};
        r.fill = 0xFF;
        r.swap = 8;
        ChecksumRequest crc;
        crc.kind = ChecksumKind::Crc32;
        crc.range = {0x08000000, 0x08003FFC};
        crc.address = 0x08003FFC;
        r.checksums = {crc};
        // The recipe holds each kind of step in its own field, so the order of the options comes
        // from MergeCommandArguments: base, crops, excludes, fill, swap, checksum. The exact word
        // list pins that order.
        cases.push_back({"crops, excludes and a swap in their order",
                         r,
                         {"merge",
                          "out.s19",
                          "fw.elf@-0xFFFFFFFF",
                          "--base",
                          "0x00001000",
                          "--crop",
                          "0x08000000-0x08004000",
                          "--crop",
                          "0x08000100-0x08010000",
                          "--crop",
                          "0x20000000-0x20000010",
                          "--exclude",
                          "0x08000200-0x08000300",
                          "--exclude",
                          "0x08000000-0x08000004",
                          "--fill",
                          "0xFF",
                          "--swap",
                          "8",
                          "--checksum",
                          "crc32:0x08000000-0x08003FFC@0x08003FFC"}});
    }
    {
        // A name that ends as an offset would is read as one: the window's names are paths that
        // exist, so a file called "x@+1" is named with its own @ADDR or offset after it.
        ImageRecipe r;
        r.output = "out.bin";
        // Only the last @ may split a word: "x@+1@0x00000000" gives back the path "x@+1" with
        // address 0, and "y@-2@+0x00000002" the path "y@-2" with offset 2.
        r.inputs = {{"x@+1", 0}};
        r.inputs.push_back({"y@-2"});
        r.inputs[1].offset = 2;
        r.swap = 2;
        cases.push_back(
            {"names with @",
             r,
             {"merge", "out.bin", "x@+1@0x00000000", "y@-2@+0x00000002", "--swap", "2"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> words = MergeCommandArguments(c.recipe);
        // EXPECT rather than ASSERT, so the words are still parsed when their spelling differs,
        // and a failure shows whether just the text changed or the meaning too.
        EXPECT_EQ(words, c.words);
        ExpectSame(Parsed(words), c.recipe);
    }
}

} // namespace
