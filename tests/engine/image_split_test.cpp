// A BIN output whose data lies far apart: the ranges it is cut into, the bound each file keeps,
// the refusal that names the ranges and the crop, and a stop while the files are written.
#include "image/image_pipeline.h"
#include "image/image_split.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by the comparisons of GoogleTest and the standard library beside AddressSpan.
static bool operator==(const AddressSpan& a, const AddressSpan& b) {
    return a.start == b.start && a.end == b.end;
}

namespace {

using testfiles::Bytes;
using testfiles::TempDir;

TEST(ImageSplit, RangesCloserThanTheGapShareAFile) {
    struct Case {
        std::vector<AddressSpan> data;
        uint64_t gap;
        std::vector<AddressSpan> ranges;
    } cases[] = {
        {{}, 16, {}},
        {{{0, 4}, {4, 8}}, 1, {{0, 8}}},
        {{{0, 4}, {20, 24}}, 16, {{0, 4}, {20, 24}}}, // a gap of exactly 16
        {{{0, 4}, {19, 24}}, 16, {{0, 24}}},
        {{{0, 4}, {10, 12}, {100, 101}, {0x100010C0, 0x100010DC}},
         16,
         {{0, 12}, {100, 101}, {0x100010C0, 0x100010DC}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FarApartRanges(c.data, c.gap), c.ranges) << c.data.size() << " spans";
}

// BIN inputs of 0x100 bytes each at the addresses given, built to a BIN output bound to 1K.
struct Built {
    ImageOutcome outcome;
    MemoryImage image;
};
Built Build(const TempDir& dir, const std::vector<uint32_t>& addresses, bool split,
            std::optional<AddressSpan> fillRange = {}) {
    testfiles::WriteFile(dir / "part.bin", Bytes(0x100, 0x5A));
    ImageRecipe recipe;
    for (uint32_t address : addresses)
        recipe.inputs.push_back({dir / "part.bin", address});
    recipe.output = dir / "fw.bin";
    recipe.maxBinSize = 1024;
    recipe.split = split;
    if (fillRange) {
        recipe.fill = 0;
        recipe.fillRange = fillRange;
    }
    Built built;
    built.outcome = BuildImage(recipe, built.image, kNoStop);
    return built;
}

// With --split each range keeps the bound; a fill that joins the ranges makes one file of them.
TEST(ImageSplit, EachFileKeepsTheBound) {
    TempDir dir;
    const std::string fw = dir / "fw.bin";
    struct Case {
        std::vector<uint32_t> addresses;
        bool split;
        std::optional<AddressSpan> fill;
        std::string refusal; // "": built
    } cases[] = {
        {{0, 0x10000000}, true, {}, ""},
        {{0, 0x100, 0x200, 0x300, 0x10000000}, true, {}, ""}, // 1K exactly
        {{0, 0x100, 0x200, 0x300, 0x400, 0x10000000},
         true,
         {},
         "Error: The BIN file would be too big: 0x00000000-0x00000500 holds 1280 bytes, more than "
         "1K (keep a part with --crop RANGE, or raise the bound with --max-bin-size)"},
        {{0, 0x10000000},
         true,
         AddressSpan{0, 0x10000000},
         "Error: The BIN file would be too big: 0x00000000-0x10000100 holds 256.0 MiB, more than "
         "1K (keep a part with --crop RANGE, or raise the bound with --max-bin-size)"},
        {{0, 0x10000000}, true, AddressSpan{0x100, 0x200}, ""},
        {{0, 0x10000000},
         false,
         {},
         "Error: The BIN image would be too big: 0x00000000-0x10000100 holds 256.0 MiB, more than "
         "1K; its data lies in 2 ranges far apart, 0x00000000-0x00000100 (256 bytes) and "
         "0x10000000-0x10000100 (256 bytes) (keep the largest with --crop 0x00000000-0x00000100, "
         "or write one BIN per range with --split)"},
        // No crop of one range would fit: the plain refusal.
        {{0, 0x100, 0x200, 0x300, 0x400, 0x10000000},
         false,
         {},
         "Error: The BIN image would be too big: 0x00000000-0x10000100 holds 256.0 MiB, more than "
         "1K (keep a part with --crop RANGE, or raise the bound with --max-bin-size)"},
    };
    for (const Case& c : cases) {
        const Built built = Build(dir, c.addresses, c.split, c.fill);
        EXPECT_EQ(built.outcome.succeeded(), c.refusal.empty()) << c.refusal;
        if (!c.refusal.empty()) {
            EXPECT_EQ(built.outcome.Subject(), fw);
            EXPECT_EQ(built.outcome.Message(), c.refusal);
        }
    }
    // The fill inside the first range's neighbourhood joins it to the bytes it reaches.
    ImageRecipe recipe;
    recipe.output = fw;
    const Built filled = Build(dir, {0, 0x10000000}, true, AddressSpan{0x100, 0x200});
    const std::vector<SplitFile> files = SplitFiles(recipe, filled.image);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, dir / "fw-0x00000000.bin");
    EXPECT_EQ(files[0].span, (AddressSpan{0, 0x200}));
    EXPECT_EQ(files[1].name, dir / "fw-0x10000000.bin");
}

// A stop while the files are written ends the writing with CONV_ERR_STOPPED, no byte written.
TEST(ImageSplit, ARaisedStopFlagStopsTheWriting) {
    TempDir dir;
    Built built = Build(dir, {0, 0x10000000}, true);
    ASSERT_TRUE(built.outcome.succeeded());
    ImageRecipe recipe;
    recipe.output = dir / "fw.bin";
    std::vector<FILE*> opened;
    const std::atomic<bool> stop{true};
    const ImageOutcome written = WriteSplitImage(
        recipe, built.image,
        [&](const std::string& name) {
            opened.push_back(std::fopen(name.c_str(), "wb"));
            return opened.back();
        },
        stop);
    for (FILE* file : opened)
        std::fclose(file);
    EXPECT_EQ(written.code, CONV_ERR_STOPPED);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(testfiles::ReadFile(dir / "fw-0x00000000.bin").empty());
}

} // namespace
