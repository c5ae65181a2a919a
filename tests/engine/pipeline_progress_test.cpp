// The pipeline's progress, as every front end shows it: the inputs' bytes read against their
// sizes, then the size of the output being written.
#include "image/image_pipeline.h"
#include "image/pipeline_progress.h"
#include "no_stop.h"
#include "os/open_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testfiles::TempDir;

// Looks at the progress as each input has been read, before it is merged.
class Watched : public PipelineProgress {
public:
    using PipelineProgress::PipelineProgress;
    void InputRead(const MemoryImage&) override { seen.push_back(Now()); }
    std::vector<Sample> seen;
};

TEST(PipelineProgress, CountsEachInputReadThenTheWriting) {
    TempDir dir;
    testfiles::WriteFile(dir / "a.bin", testfiles::Bytes(1000, 0x5A));
    testfiles::WriteText(dir / "b.hex", ":0400000001020304F2\n:00000001FF\n");
    const uint64_t hexSize = testfiles::ReadFile(dir / "b.hex").size();
    ImageRecipe recipe;
    recipe.inputs = {{dir / "a.bin", 0x100}, {dir / "b.hex", std::nullopt}};
    recipe.output = dir / "out.bin";
    Watched progress(recipe.inputs);
    EXPECT_EQ(progress.Now().inputs, 1000 + hexSize);
    EXPECT_EQ(progress.Now().read, 0u);

    MemoryImage image;
    ASSERT_TRUE(BuildImage(recipe, image, kNoStop, &progress).succeeded());
    ASSERT_EQ(progress.seen.size(), 2u);
    EXPECT_EQ(progress.seen[0].read, 1000u);
    EXPECT_EQ(progress.seen[1].read, 1000 + hexSize);
    EXPECT_FALSE(progress.Now().writing);

    FILE* dest = OpenFile(recipe.output, "wb");
    ASSERT_NE(dest, nullptr);
    ASSERT_TRUE(WriteImage(recipe, image, dest, kNoStop, &progress).succeeded());
    std::fclose(dest);
    EXPECT_TRUE(progress.Now().writing);
    EXPECT_EQ(progress.Now().outputSize, testfiles::ReadFile(recipe.output).size());
}

// An input that is no file with a size (a FIFO) leaves the total at what the files hold.
TEST(PipelineProgress, InputsWithoutASizeCountNothing) {
    const PipelineProgress progress({{"/nonexistent/input.bin", 0}});
    EXPECT_EQ(progress.Now().inputs, 0u);
    EXPECT_EQ(progress.Now().read, 0u);
}

} // namespace
