/*
 * Runs Bin2Hex, which turns raw bytes at a base address into Intel HEX text, and checks the
 * records, the result codes and what is left in the destination after a stop or an error.
 * ConvertBin supplies the text of a whole run, while ConvertToSink sends a run into a scripted
 * sink whose callback can raise the stop flag or fail a chosen write. SplitRecords cuts the text
 * into records, so that an interrupted run can be compared with the front part of a complete one.
 * Counting writes as records relies on one write per record, which has its own test.
 */
#include "conversions/bin_to_hex.h"
#include "hex_fixtures.h"
#include "no_stop.h"
#include "scripted_streams.h"
#include "test_files.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using hexfixtures::ConvertBin;
using hexfixtures::Counting;
using hexfixtures::Linear;
using hexfixtures::Lines;
using hexfixtures::Record;
using testfiles::Bytes;

// The bytes 00 00 00 01 sum to 1, and the checksum FF brings the sum to 0 modulo 256.
const std::string kEnd = ":00000001FF";

// Returns the records without their CR LF. Text after the last CR LF isn't returned but fails the
// check, so a torn record can't go unnoticed; an empty text gives an empty list.
std::vector<std::string> SplitRecords(const std::string& hex) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = hex.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(hex.substr(start, end - start));
    EXPECT_EQ(start, hex.size()) << "text after the last CR LF";
    return lines;
}

struct WriteCase {
    const char* what;
    Bytes source;
    uint32_t base;
    std::string hex;
};

TEST(Bin2Hex, WritesTheRecordsByteForByte) {
    // The first four texts are typed out, so they don't lean on the helpers that compose the
    // others. Checksum of the first data record: 04 + 01 + 02 + 03 + 04 = 0x0E, and 0x100 - 0x0E =
    // 0xF2. A record doesn't cross a 64 KiB window: 20 bytes at 0x0800FFF8 split into 8 up to
    // 0x0800FFFF and 12 after the next window record.
    const WriteCase cases[] = {
        {"four bytes",
         {1, 2, 3, 4},
         0x08000000,
         ":020000040800F2\r\n:0400000001020304F2\r\n:00000001FF\r\n"},
        {"unaligned base crossing a window", Counting(20), 0x0800FFF8,
         ":020000040800F2\r\n:08FFF8000001020304050607E5\r\n:020000040801F1\r\n"
         ":0C00000008090A0B0C0D0E0F1011121352\r\n:00000001FF\r\n"},
        {"last byte of the address space",
         {0xAA},
         0xFFFFFFFF,
         ":02000004FFFFFC\r\n:01FFFF00AA57\r\n:020000040000FA\r\n:00000001FF\r\n"},
        {"empty source", {}, 0, ":020000040000FA\r\n:00000001FF\r\n"},
        {"sixteen bytes", Counting(16, 0x30), 0x08000000,
         Lines({Linear(0x0800), Record(0, 0, Counting(16, 0x30)), kEnd})},
        {"seventeen bytes", Counting(17, 0x30), 0x08000000,
         Lines({Linear(0x0800), Record(0, 0, Counting(16, 0x30)), Record(0, 0x10, {0x40}), kEnd})},
        {"unaligned base inside a window", Counting(20), 0x08001003,
         Lines({Linear(0x0800), Record(0, 0x1003, Counting(16)), Record(0, 0x1013, Counting(4, 16)),
                kEnd})},
        {"two windows crossed", Counting(0x10010), 0x0001FFF8,
         [] {
             // 0x10010 bytes from 0x0001FFF8 are 8 in window 1, 0x10000 in window 2 and 8 in
             // window 3.
             std::string hex = Lines({Linear(0x0001), Record(0, 0xFFF8, Counting(8)), Linear(2)});
             // Offset 0 of window 2 holds source byte 8, hence the + 8; the cast wraps the count
             // at 256 as the source bytes do.
             for (uint32_t offset = 0; offset < 0x10000; offset += 16)
                 hex += Lines({Record(0, uint16_t(offset), Counting(16, uint8_t(offset + 8)))});
             return hex + Lines({Linear(3), Record(0, 0, Counting(8, 8)), kEnd});
         }()},
        {"source ending on a window boundary", Counting(8), 0x0001FFF8,
         Lines({Linear(0x0001), Record(0, 0xFFF8, Counting(8)), Linear(2), kEnd})},
    };
    for (const WriteCase& c : cases) {
        const auto out = ConvertBin(c.source, c.base);
        EXPECT_EQ(out.rc, CONV_OK) << c.what;
        EXPECT_EQ(out.hex, c.hex) << c.what;
    }
}

// A window filled to its last byte gets the next window's record though no data follows it; after
// window FFFF the number wraps to 0000. That makes 1 + 4096 + 2 lines, the end record included.
TEST(Bin2Hex, FullWindowGetsTheNextWindowRecordBeforeTheEnd) {
    struct {
        uint32_t base;
        const char* first;
        const char* next;
    } const cases[] = {{0, ":020000040000FA", ":020000040001F9"},
                       {0xFFFF0000, ":02000004FFFFFC", ":020000040000FA"}};
    const Bytes source = Counting(0x10000);
    for (const auto& c : cases) {
        const auto out = ConvertBin(source, c.base);
        ASSERT_EQ(out.rc, CONV_OK);
        const auto lines = SplitRecords(out.hex);
        ASSERT_EQ(lines.size(), 1 + 4096 + 2u);
        EXPECT_EQ(lines.front(), c.first);
        for (uint32_t i = 0; i < 4096; ++i)
            ASSERT_EQ(lines[1 + i], Record(0, uint16_t(i * 16), Counting(16, uint8_t(i * 16))));
        EXPECT_EQ(lines[4097], c.next);
        EXPECT_EQ(lines[4098], kEnd);
    }
}

// base + size may reach 0x100000000 but not pass it: 0x10 bytes at 0xFFFFFFF0 end on the last
// address, and one more is refused.
TEST(Bin2Hex, RefusesDataPastTheLastAddress) {
    struct {
        size_t size;
        uint32_t base;
        ResultCode rc;
    } const cases[] = {
        {1, 0xFFFFFFFF, CONV_OK},    {2, 0xFFFFFFFF, CONV_ERR_ADDRESS_4G},
        {0x10, 0xFFFFFFF0, CONV_OK}, {0x11, 0xFFFFFFF0, CONV_ERR_ADDRESS_4G},
        {0, 0xFFFFFFFF, CONV_OK},    {0x10001, 0xFFFF0000, CONV_ERR_ADDRESS_4G},
    };
    for (const auto& c : cases) {
        const auto out = ConvertBin(Counting(c.size), c.base);
        EXPECT_EQ(out.rc, c.rc) << c.size << " bytes at " << std::hex << c.base;
        // Refused before anything is written; accepted runs are complete.
        EXPECT_EQ(out.hex.empty(), c.rc != CONV_OK);
        EXPECT_EQ(out.hex.ends_with(kEnd + "\r\n"), c.rc == CONV_OK);
    }
}

// Converts `source` at `base` into a scripted destination.
ResultCode ConvertToSink(const Bytes& source, uint32_t base, teststreams::ScriptedSink& sink,
                         const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "in.bin", source);
    FILE* in = std::fopen((dir / "in.bin").c_str(), "rb");
    FILE* out = teststreams::OpenSink(sink);
    const ResultCode rc = Bin2Hex(in, out, base, stop);
    std::fclose(in);
    // Closing flushes what the stream still holds, so the caller can read sink.text once this
    // returns.
    std::fclose(out);
    return rc;
}

TEST(Bin2Hex, WritesEachRecordWithOneWrite) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    teststreams::ScriptedSink sink;
    ASSERT_EQ(ConvertToSink(Counting(0x123), 0x0800FFF8, sink), CONV_OK);
    EXPECT_EQ(sink.text, ConvertBin(Counting(0x123), 0x0800FFF8).hex);
    // 0x123 bytes are 8 + 17 * 16 + 11, so 19 data records; with 2 window records and the end
    // record that is 22 writes.
    EXPECT_EQ(static_cast<size_t>(sink.writes), SplitRecords(sink.text).size());
}

// The engine never clears the flag it is given: a request made before the run stops it before its
// first data record (the window's worker clears its flag before it calls the engine).
TEST(Bin2Hex, StopRequestedBeforeTheRunStopsItAtOnce) {
    const std::atomic<bool> stop{true};
    const auto out = ConvertBin(Counting(40), 0x08000000, HexFlush::EveryRecord, stop);
    EXPECT_EQ(out.rc, CONV_ERR_STOPPED);
    EXPECT_EQ(SplitRecords(out.hex), std::vector<std::string>{Linear(0x0800)});
}

TEST(Bin2Hex, StopsAfterAnyRecord) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    // 04, data @FFF8, 04, data @0000, data @0010, end.
    const Bytes source = Counting(40);
    const uint32_t base = 0x0800FFF8;
    const auto all = SplitRecords(ConvertBin(source, base).hex);
    ASSERT_EQ(all.size(), 6u);
    for (int after = 1; after < 6; ++after) {
        std::atomic<bool> stop{false};
        teststreams::ScriptedSink sink;
        sink.onWrite = [after, &stop](teststreams::ScriptedSink& s, const std::string&) {
            if (s.writes == after)
                stop = true;
            return true;
        };
        EXPECT_EQ(ConvertToSink(source, base, sink, stop), CONV_ERR_STOPPED) << "after " << after;
        // The flag is tested before each data record, so a window record is followed by the
        // data record it announces.
        const bool windowRecord = after > 1 && all[after - 1].substr(7, 2) == "04";
        // After 3 writes the run has just announced window 0801 and still writes the data at
        // offset 0000, so 4 records are expected. The first window record is the exception: the
        // flag is first tested after it, so a request after 1 write leaves 1 record.
        const std::vector<std::string> expected(all.begin(),
                                                all.begin() + after + (windowRecord ? 1 : 0));
        EXPECT_EQ(SplitRecords(sink.text), expected) << "after " << after;
    }
}

TEST(Bin2Hex, StopsWhenAnotherThreadAsks) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    const Bytes source = Counting(1 << 20);
    std::atomic<bool> stop{false};
    std::promise<void> reached;
    teststreams::ScriptedSink sink;
    sink.onWrite = [&](teststreams::ScriptedSink& s, const std::string&) {
        if (s.writes == 100) {
            reached.set_value();
            // Hold the run here until the request has arrived, so it can't finish first; only a
            // lost request reaches the deadline.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!stop && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    ResultCode rc = CONV_OK;
    std::thread worker([&] { rc = ConvertToSink(source, 0x08000000, sink, stop); });
    const bool arrived =
        reached.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    // Set even if the 100th record was never reached, and before the join, so that the worker can
    // end. The ASSERT waits until after the join, because leaving the test with a joinable thread
    // would terminate the program.
    stop = true;
    worker.join();
    ASSERT_TRUE(arrived) << "the run never reached its 100th record";
    EXPECT_EQ(rc, CONV_ERR_STOPPED);
    const auto lines = SplitRecords(sink.text);
    ASSERT_EQ(lines.size(), 100u);
    // 1600 bytes make 100 data records plus a window record and the end, enough to supply the 100
    // lines wanted: the window record and 99 data records.
    const auto all = SplitRecords(ConvertBin(Counting(1600), 0x08000000).hex);
    EXPECT_EQ(lines, std::vector<std::string>(all.begin(), all.begin() + 100));
}

TEST(Bin2Hex, ReportsAFailedWriteAndKeepsWhatWasWritten) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    const Bytes source = Counting(40);
    const uint32_t base = 0x0800FFF8;
    const auto all = SplitRecords(ConvertBin(source, base).hex);
    // The first window record, a data record, a later window record, the end record.
    for (int failing : {1, 2, 3, 6}) {
        teststreams::ScriptedSink sink;
        // Returning false fails this write. The count already includes it, so failing write 3
        // leaves 2 records.
        sink.onWrite = [failing](teststreams::ScriptedSink& s, const std::string&) {
            return s.writes != failing;
        };
        EXPECT_EQ(ConvertToSink(source, base, sink), CONV_ERR_WRITE_DEST) << "write " << failing;
        EXPECT_EQ(SplitRecords(sink.text),
                  std::vector<std::string>(all.begin(), all.begin() + failing - 1));
    }
}

TEST(Bin2Hex, ReportsAFullDevice) {
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "in.bin", Counting(100));
    FILE* in = std::fopen((dir / "in.bin").c_str(), "rb");
    // Writes to this device fail for lack of space, but a few hundred characters can sit in the
    // stream's buffer. The error has to come out before Bin2Hex returns, since the fclose results
    // below aren't looked at.
    FILE* out = std::fopen("/dev/full", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bin2Hex(in, out, 0, kNoStop), CONV_ERR_WRITE_DEST);
    std::fclose(in);
    std::fclose(out);
}

TEST(Bin2Hex, RefusesMissingStreams) {
    FILE* out = std::fopen("/dev/null", "wb");
    EXPECT_EQ(Bin2Hex(nullptr, out, 0, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(Bin2Hex(out, nullptr, 0, kNoStop), CONV_ERR_BAD_PARAM);
    std::fclose(out);
}

TEST(Bin2Hex, ReportsAnUnreadableSource) {
    SKIP_ON_WINDOWS("a folder can't be opened as a stream there");
    testfiles::TempDir dir;
    std::filesystem::create_directory(dir / "folder.bin");
    FILE* in = std::fopen((dir / "folder.bin").c_str(), "rb");
    // On Linux a folder opens for reading and the first read fails. That read comes before the
    // first window record is written, so the destination stays empty.
    ASSERT_NE(in, nullptr);
    FILE* out = std::fopen((dir / "out.hex").c_str(), "wb");
    EXPECT_EQ(Bin2Hex(in, out, 0x08000000, kNoStop), CONV_ERR_READ_SOURCE);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(testfiles::ReadText(dir / "out.hex"), "");
}

TEST(Bin2Hex, ReportsAReadErrorPartWayAndKeepsTheRecordsBefore) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    const Bytes bytes = Counting(40);
    teststreams::ScriptedSource source;
    source.text.assign(bytes.begin(), bytes.end());
    source.failAt = 20;
    testfiles::TempDir dir;
    FILE* in = teststreams::OpenSource(source, "rb");
    FILE* out = std::fopen((dir / "out.hex").c_str(), "wb");
    EXPECT_EQ(Bin2Hex(in, out, 0x0800FFF8, kNoStop), CONV_ERR_READ_SOURCE);
    std::fclose(in);
    std::fclose(out);
    const auto written = SplitRecords(testfiles::ReadText(dir / "out.hex"));
    const auto all = SplitRecords(ConvertBin(bytes, 0x0800FFF8).hex);
    // The exact count isn't fixed. The window record and the 8 bytes at FFF8 lie before the
    // failure at 20, so at least 2 records are there, and fewer than the 6 of a full run.
    ASSERT_GE(written.size(), 2u);
    ASSERT_LT(written.size(), all.size());
    EXPECT_EQ(written, std::vector<std::string>(all.begin(), all.begin() + written.size()));
}

} // namespace
