// The byte-order swap: every tail length, large files, stop, read and write failures.
#include "conversions/byte_swap.h"

#include "elf_builder.h"
#include "no_stop.h"
#include "stream_helpers.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

namespace {

using elftest::Pattern;
using testfiles::Bytes;
using testfiles::TempDir;

struct SwapRun {
    ResultCode code;
    Bytes out;
};

// dest is closed before the file is read back, because the last bytes may still sit in its buffer.
SwapRun Swap(const Bytes& in, const std::atomic<bool>& stop = kNoStop) {
    TempDir dir;
    testfiles::WriteFile(dir / "in.bin", in);
    FILE* source = std::fopen((dir / "in.bin").c_str(), "rb");
    FILE* dest = std::fopen((dir / "out.bin").c_str(), "wb");
    const ResultCode code = SwapBytes(source, dest, stop);
    std::fclose(source);
    std::fclose(dest);
    return {code, testfiles::ReadFile(dir / "out.bin")};
}

// Whole groups of four are reversed, a remaining pair is swapped and a last single byte stays: the
// tail 5 6 7 becomes 6 5 7.
TEST(SwapTest, EveryLengthFromZeroToNine) {
    const Bytes expected[] = {
        {},
        {1},
        {2, 1},
        {2, 1, 3},
        {4, 3, 2, 1},
        {4, 3, 2, 1, 5},
        {4, 3, 2, 1, 6, 5},
        {4, 3, 2, 1, 6, 5, 7},
        {4, 3, 2, 1, 8, 7, 6, 5},
        {4, 3, 2, 1, 8, 7, 6, 5, 9},
    };
    for (size_t length = 0; length < std::size(expected); ++length) {
        SCOPED_TRACE(length);
        const Bytes source = Pattern(length, 1);
        const SwapRun once = Swap(source);
        EXPECT_EQ(once.code, CONV_OK);
        EXPECT_EQ(once.out, expected[length]);
        // Each of these steps undoes itself, so a second swap must give back the source.
        EXPECT_EQ(Swap(once.out).out, source);
    }
    EXPECT_EQ(Swap({0xAA, 0xBB, 0xCC}).out, (Bytes{0xBB, 0xAA, 0xCC}));
}

TEST(SwapTest, LargeFilesAcrossBlocks) {
    // 65536 and 1 << 20 divide by four, while 3 * 65536 + 7 leaves a tail of three bytes.
    for (size_t length : {size_t{65536}, size_t{3 * 65536 + 7}, size_t{1 << 20}}) {
        SCOPED_TRACE(length);
        const Bytes source = Pattern(length, 0x31);
        const SwapRun once = Swap(source);
        // Fatal on a mismatch, since the loop below indexes the output up to length. For at =
        // 65532 it expects output bytes 65532 to 65535 to be source bytes 65535 down to 65532.
        ASSERT_EQ(once.out.size(), length);
        // Unit k of the output is unit k of the source reversed.
        for (size_t at : {size_t{0}, size_t{65532}, length / 4 * 4 - 4})
            EXPECT_EQ((Bytes(once.out.begin() + at, once.out.begin() + at + 4)),
                      (Bytes(source.rbegin() + (length - at - 4), source.rbegin() + (length - at))))
                << at;
        EXPECT_EQ(Swap(once.out).out, source);
    }
}

TEST(SwapTest, StopSeenAfterTheFirstUnit) {
    // A request already made is seen after the first complete unit, which is written.
    const std::atomic<bool> stop{true};
    const SwapRun run = Swap(Pattern(100000, 1), stop);
    EXPECT_EQ(run.code, CONV_ERR_STOPPED);
    EXPECT_EQ(run.out, (Bytes{4, 3, 2, 1}));
    // Without a complete unit the flag is never tested.
    EXPECT_EQ(Swap({0xAA, 0xBB, 0xCC}, stop).code, CONV_OK);
}

TEST(SwapTest, StopDuringASwap) {
    SKIP_ON_WINDOWS("it needs a named pipe");
    TempDir dir;
    // 8 MiB is far more than a pipe buffers, so the swap can't run to its end before the reader
    // has taken most of it.
    const Bytes source = Pattern(8 << 20, 7);
    testfiles::WriteFile(dir / "in.bin", source);
    std::atomic<bool> stop{false};
    elftest::StoppingReader reader(dir / "pipe.bin", 65536, stop);
    FILE* in = std::fopen((dir / "in.bin").c_str(), "rb");
    FILE* out = std::fopen(reader.path().c_str(), "wb");
    EXPECT_EQ(SwapBytes(in, out, stop), CONV_ERR_STOPPED);
    std::fclose(in);
    std::fclose(out);
    // A pipe's reader sees the end of the data only once the write end is closed, so fclose(out)
    // has to come before Finish.
    const Bytes& written = reader.Finish();
    // The flag is tested between units, so a stopped run leaves no partial unit.
    EXPECT_EQ(written.size() % 4, 0u);
    EXPECT_GE(written.size(), 65536u);
    EXPECT_LT(written.size(), source.size());
    for (size_t at = 0; at < written.size(); at += 4)
        ASSERT_EQ(written[at], source[at + 3]) << at;
}

TEST(SwapTest, ReadAndWriteFailures) {
    SKIP_ON_WINDOWS("it needs a named pipe");
    elftest::FailingSource failing(Pattern(10, 1));
    FILE* sink = std::tmpfile();
    // Ten bytes are two units and a pair; they reach the sink although the read error ends the
    // run.
    EXPECT_EQ(SwapBytes(failing.get(), sink, kNoStop), CONV_ERR_READ_SOURCE);
    EXPECT_EQ(ftello(sink), 10); // what was read is written
    std::fclose(sink);

    FILE* source = std::tmpfile();
    std::fwrite("0123456789", 1, 10, source);
    // A stream open for update needs repositioning between writing and reading, and the swap has
    // to start at byte 0.
    std::rewind(source);
    FILE* full = std::fopen("/dev/full", "wb");
    EXPECT_EQ(SwapBytes(source, full, kNoStop), CONV_ERR_WRITE_DEST);
    std::fclose(full);
    std::fclose(source);
}

} // namespace
