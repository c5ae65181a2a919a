// The image pipeline polls the stop flag its caller passes: a raised flag stops the reading of
// the inputs and the writing of every output format before any byte is written, and the flag
// stays as the caller left it.
#include "image/image_pipeline.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testfiles::TempDir;

TEST(ImagePipeline, ARaisedStopFlagStopsReadingAndWriting) {
    TempDir dir;
    testfiles::WriteFile(dir / "a.bin", testfiles::Bytes(100, 0x5A));
    testfiles::WriteText(dir / "b.hex", ":0400000001020304F2\n:00000001FF\n");
    testfiles::WriteText(dir / "c.s19", "S1070000A1B2C3D4E8\n");
    const std::atomic<bool> stop{true};
    for (const std::string input : {"a.bin", "b.hex", "c.s19"}) {
        ImageRecipe recipe;
        recipe.inputs = {{dir / input, std::nullopt, std::nullopt}};
        recipe.base = 0x100;
        MemoryImage image;
        const ImageOutcome built = BuildImage(recipe, image, stop);
        EXPECT_EQ(built.code, CONV_ERR_STOPPED) << input;
        EXPECT_EQ(built.subject, dir / input);
        EXPECT_TRUE(image.empty()) << input;
        EXPECT_TRUE(stop) << "the pipeline left the caller's flag as it was";
    }

    ImageRecipe recipe;
    recipe.inputs = {{dir / "a.bin", 0x100, std::nullopt}};
    MemoryImage image;
    ASSERT_TRUE(BuildImage(recipe, image, kNoStop).succeeded());
    for (const ImageFormat format : {ImageFormat::Bin, ImageFormat::Hex, ImageFormat::Srec}) {
        recipe.to = format;
        FILE* dest = std::fopen((dir / "out").c_str(), "wb");
        const ImageOutcome written = WriteImage(recipe, image, dest, stop);
        std::fclose(dest);
        EXPECT_EQ(written.code, CONV_ERR_STOPPED) << static_cast<int>(format);
        EXPECT_TRUE(testfiles::ReadFile(dir / "out").empty()) << static_cast<int>(format);
    }
}

} // namespace
