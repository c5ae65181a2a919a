// The two ways records reach the file: flushed one by one, or handed over in large blocks. Both
// give the same bytes; large blocks still leave complete records only after a stop or a failure.
#include "conversions/bin_to_hex.h"
#include "hex_fixtures.h"
#include "no_stop.h"
#include "scripted_streams.h"
#include "test_files.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hexfixtures::ConvertBin;
using hexfixtures::Counting;
using testfiles::Bytes;

struct Image {
    const char* what;
    Bytes bytes;
    uint32_t base;
};

const Image kImages[] = {
    {"empty", {}, 0},
    {"window crossing at an unaligned base", Counting(20), 0x0800FFF8},
    {"two window crossings", Counting(0x10010), 0x0001FFF8},
    {"several blocks of records", Counting(300000, 7), 0x08000000},
    {"last byte of the address space", {0xAA}, 0xFFFFFFFF},
    {"last window in full", Counting(0x10000), 0xFFFF0000},
    {"past the last address", Counting(2), 0xFFFFFFFF},
};

TEST(HexFlush, BothModesWriteTheSameBytes) {
    for (const Image& image : kImages) {
        SCOPED_TRACE(image.what);
        const auto every = ConvertBin(image.bytes, image.base, HexFlush::EveryRecord);
        const auto large = ConvertBin(image.bytes, image.base, HexFlush::LargeBlocks);
        EXPECT_EQ(large.rc, every.rc);
        EXPECT_EQ(large.hex, every.hex);
    }
}

// Bin2Hex in large blocks into a scripted destination.
ResultCode ConvertToSink(const Bytes& source, uint32_t base, teststreams::ScriptedSink& sink,
                         const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "in.bin", source);
    FILE* in = std::fopen((dir / "in.bin").c_str(), "rb");
    FILE* out = teststreams::OpenSink(sink);
    const ResultCode rc = Bin2Hex(in, out, base, stop, HexFlush::LargeBlocks);
    std::fclose(in);
    std::fclose(out);
    return rc;
}

// Nothing after the last line ending: no record cut short.
bool EndsWithCompleteRecord(const std::string& text) {
    return text.empty() || text.ends_with("\r\n");
}

const Bytes kLarge = Counting(1 << 20, 3);
const uint32_t kBase = 0x0800FFF8;

TEST(HexFlush, LargeBlocksHandOverManyRecordsAtOnce) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    teststreams::ScriptedSink sink;
    ASSERT_EQ(ConvertToSink(kLarge, kBase, sink), CONV_OK);
    const std::string all = ConvertBin(kLarge, kBase).hex;
    EXPECT_EQ(sink.text, all);
    // About 44 bytes per record; each write carries hundreds of them.
    EXPECT_LT(static_cast<size_t>(sink.writes), all.size() / 44 / 100);
}

TEST(HexFlush, LargeBlocksStopLeavesCompleteRecordsOnly) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    const std::string all = ConvertBin(kLarge, kBase).hex;
    std::atomic<bool> stop{false};
    teststreams::ScriptedSink sink;
    sink.onWrite = [&stop](teststreams::ScriptedSink& s, const std::string&) {
        if (s.writes == 1)
            stop = true;
        return true;
    };
    EXPECT_EQ(ConvertToSink(kLarge, kBase, sink, stop), CONV_ERR_STOPPED);
    EXPECT_GT(sink.text.size(), 0u);
    EXPECT_LT(sink.text.size(), all.size());
    EXPECT_TRUE(EndsWithCompleteRecord(sink.text));
    EXPECT_EQ(all.compare(0, sink.text.size(), sink.text), 0) << "a beginning of the full output";
    EXPECT_EQ(sink.text.find(":00000001FF"), std::string::npos);
}

TEST(HexFlush, LargeBlocksReportAFullDevice) {
    // Blocks handed over during the run, and output small enough to wait for the end.
    for (const Image& image : {kImages[3], kImages[0], kImages[1]}) {
        SCOPED_TRACE(image.what);
        testfiles::TempDir dir;
        testfiles::WriteFile(dir / "in.bin", image.bytes);
        FILE* in = std::fopen((dir / "in.bin").c_str(), "rb");
        FILE* out = std::fopen("/dev/full", "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Bin2Hex(in, out, image.base, kNoStop, HexFlush::LargeBlocks),
                  CONV_ERR_WRITE_DEST);
        std::fclose(in);
        std::fclose(out);
    }
}

} // namespace
