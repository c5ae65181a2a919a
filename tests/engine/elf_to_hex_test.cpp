// ELF/AXF to HEX: the record walk of one segment, Multiple and All In One files, failures, stop.
#include "conversions/elf_to_hex.h"

#include "elf_builder.h"
#include "no_stop.h"
#include "stream_helpers.h"
#include "windows_skips.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace elftest;
using testfiles::ReadText;
using testfiles::TempDir;
namespace fs = std::filesystem;

// Splits on LF and strips the CR that must come before it, so the expected lists can leave line
// endings out. An empty text gives an empty list, which is how the tests recognise a file without
// records.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.back(), '\r') << "every line ends in CR LF";
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The result code and the lines travel together because several failures leave records behind that
// have to be checked as well.
struct SegmentRun {
    ResultCode code;
    std::vector<std::string> lines;
};

// One Elf2HexSegment call over `stored` bytes at file offset 0.
SegmentRun HexOfSegment(const Bytes& stored, uint32_t address, uint32_t length, bool end = true) {
    TempDir dir;
    testfiles::WriteFile(dir / "src", stored);
    FILE* source = std::fopen((dir / "src").c_str(), "rb");
    FILE* dest = std::fopen((dir / "out.hex").c_str(), "wb");
    // The fixed 0 is the file offset. `length` is passed separately from `stored`, so a test can
    // claim fewer or more bytes than the file holds.
    const ResultCode code = Elf2HexSegment(source, dest, address, length, 0, end, kNoStop);
    std::fclose(source);
    // Closing writes out what stdio still buffers, so this has to come before the file is read
    // back.
    std::fclose(dest);
    return {code, Lines(ReadText(dir / "out.hex"))};
}

using Records = std::vector<std::string>;

TEST(ElfToHexSegment, RecordsOfOneSegment) {
    const Bytes ff(0x20, 0xFF);
    // Sixteen FF bytes add up to 0xFF0, and with the count 0x10 the sum is 0x1000. Its low byte is
    // 0, so the first data record's checksum is 00. The second record adds 0x10 for its address
    // and ends in F0.
    SegmentRun run = HexOfSegment(ff, 0x08000000, 0x20);
    ASSERT_EQ(run.code, CONV_OK);
    EXPECT_EQ(run.lines, (Records{":020000040800F2", ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00",
                                  ":10001000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0", ":00000001FF"}));

    // Across a window boundary: a short record before it, the next window's record, the rest.
    run = HexOfSegment(Pattern(0x10, 0), 0x0800FFF8, 0x10);
    // Only 8 bytes fit between 0x0800FFF8 and 0x08010000, so the 16 bytes split into 8 and 8. The
    // second half starts again at offset 0000 under the upper half 0801.
    EXPECT_EQ(run.lines,
              (Records{":020000040800F2", ":08FFF8000001020304050607E5", ":020000040801F1",
                       ":0800000008090A0B0C0D0E0F9C", ":00000001FF"}));

    // Without the end record, and with a length shorter than the bytes stored.
    run = HexOfSegment(Pattern(0x10, 0), 0x100, 3, false);
    EXPECT_EQ(run.lines, (Records{":020000040000FA", ":03010000000102F9"}));
}

// 0x24 bytes from offset 0x0004 give records of 16, 16 and 4 bytes at 0004, 0014 and 0024. With
// the address and end records that makes five lines. The seven characters compared are the colon,
// the count and the address.
TEST(ElfToHexSegment, RecordsFollowTheSegmentStartNotMultiplesOf16) {
    const SegmentRun run = HexOfSegment(Pattern(0x30, 0), 0x08000004, 0x24);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[1].substr(0, 7), ":100004");
    EXPECT_EQ(run.lines[2].substr(0, 7), ":100014");
    EXPECT_EQ(run.lines[3].substr(0, 7), ":040024");
}

TEST(ElfToHexSegment, WholeWindowHasNoTrailingAddressRecord) {
    const SegmentRun run = HexOfSegment(Bytes(0x10000, 0x5A), 0x08000000, 0x10000);
    ASSERT_EQ(run.code, CONV_OK);
    ASSERT_EQ(run.lines.size(), 1u + 4096u + 1u);
    EXPECT_EQ(run.lines[4096].substr(0, 9), ":10FFF000");
    EXPECT_EQ(run.lines.back(), ":00000001FF");
}

TEST(ElfToHexSegment, EmptySegmentAndTheTopOfTheAddressSpace) {
    // A length of 0 still gets its address record and, when asked for, the end record.
    SegmentRun run = HexOfSegment({}, 0x20000000, 0);
    EXPECT_EQ(run.lines, (Records{":020000042000DA", ":00000001FF"}));

    // 0xFFFFFFF8 + 0x10 is 0x100000008, past 4 GiB. The range is checked before the first record
    // is written, so the output stays empty.
    run = HexOfSegment(Pattern(0x10, 0), 0xFFFFFFF8, 0x10);
    EXPECT_EQ(run.code, CONV_ERR_ADDRESS_4G);
    EXPECT_TRUE(run.lines.empty());

    // These 8 bytes end exactly at 0x100000000. The last one lies at 0xFFFFFFFF, which is still
    // allowed, so the limit applies to the last byte and not to the end address.
    run = HexOfSegment(Pattern(8, 0), 0xFFFFFFF8, 8);
    EXPECT_EQ(run.code, CONV_OK);
    EXPECT_EQ(run.lines,
              (Records{":02000004FFFFFC", ":08FFF8000001020304050607E5", ":00000001FF"}));
}

TEST(ElfToHexSegment, BytesPastTheEndOfTheFileAreAnError) {
    // 0x14 bytes claimed, 0x12 stored: the records of what exists stay, no end record.
    SegmentRun run = HexOfSegment(Pattern(0x12, 0), 0x1000, 0x14);
    EXPECT_EQ(run.code, CONV_ERR_ELF_INVALID);
    // The 0x12 bytes give one full record and one of 2 bytes, whose count 02 tells what was really
    // read and not what was claimed.
    EXPECT_EQ(run.lines, (Records{":020000040000FA", ":10100000000102030405060708090A0B0C0D0E0F68",
                                  ":021010001011BD"}));

    // The bytes that exist end on a window boundary: the next window's record is already out.
    run = HexOfSegment(Pattern(8, 0), 0xFFF8, 0x10);
    EXPECT_EQ(run.code, CONV_ERR_ELF_INVALID);
    EXPECT_EQ(run.lines,
              (Records{":020000040000FA", ":08FFF8000001020304050607E5", ":020000040001F9"}));
}

TEST(ElfToHexSegment, ReadAndWriteFailures) {
    SKIP_ON_WINDOWS("it needs fopencookie or a named pipe");
    FailingSource source(Pattern(0x20, 0));
    FILE* sink = std::tmpfile();
    // The segment claims 0x40 bytes and the source is given 0x20. A stream that reports an error
    // must give the read error, unlike a file that simply ends, which gives CONV_ERR_ELF_INVALID.
    EXPECT_EQ(Elf2HexSegment(source.get(), sink, 0, 0x40, 0, true, kNoStop), CONV_ERR_READ_SOURCE);
    std::fclose(sink);

    // /dev/full can be opened like a normal file but refuses every write for lack of space.
    FILE* full = std::fopen("/dev/full", "wb");
    FailingSource good(Pattern(0x20, 0));
    // Only 0x10 of the 0x20 bytes are asked for, so the source doesn't run out and the error comes
    // from the destination. It has to be reported by the call itself, before fclose.
    EXPECT_EQ(Elf2HexSegment(good.get(), full, 0, 0x10, 0, true, kNoStop), CONV_ERR_WRITE_DEST);
    std::fclose(full);
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder,
// while the steps within one test share it.
class ElfToHexFiles : public testing::Test {
protected:
    // The name is the same on each call, so a new call replaces the previous ELF file. Convert one
    // source before building the next.
    std::string Source(const ElfSpec& spec) {
        testfiles::WriteFile(dir / "in.elf", BuildElf(spec));
        return dir / "in.elf";
    }
    Records Out(const std::string& name) { return Lines(ReadText(dir / name)); }
    bool Exists(const std::string& name) { return fs::exists(dir / name); }
    TempDir dir;
};

// The headers are out of address order and the middle one holds no bytes, so file order, address
// order and the treatment of an empty header can be told apart.
ElfSpec ThreeHeaders() {
    return {{0x08000100, Pattern(2, 0xA0)}, {0, {}, PT_NULL}, {0x08000000, {1, 2}}};
}

TEST_F(ElfToHexFiles, MultipleWritesOneCompleteFilePerHeader) {
    ASSERT_EQ(Elf2Hex(Source(ThreeHeaders()), dir / "fw.hex", 0, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw-0.hex"), (Records{":020000040800F2", ":02010000A0A1BC", ":00000001FF"}));
    // The PT_NULL header isn't skipped in this mode. It gets a file with an address record for 0
    // and an end record, which keeps the file numbers equal to the header numbers.
    EXPECT_EQ(Out("fw-1.hex"), (Records{":020000040000FA", ":00000001FF"}));
    EXPECT_EQ(Out("fw-2.hex"), (Records{":020000040800F2", ":020000000102FB", ":00000001FF"}));
}

TEST_F(ElfToHexFiles, AllInOneWritesSortedSegmentsAndOneEndRecord) {
    ASSERT_EQ(Elf2Hex(Source(ThreeHeaders()), dir / "fw.hex", 1, kNoStop), CONV_OK);
    // The address record appears twice although both segments lie in window 0800, since each
    // segment starts with its own. The header without bytes leaves no record here.
    EXPECT_EQ(Out("fw.hex"), (Records{":020000040800F2", ":020000000102FB", ":020000040800F2",
                                      ":02010000A0A1BC", ":00000001FF"}));
}

TEST_F(ElfToHexFiles, LargeBlocksWriteTheSameBytes) {
    // Window crossings, segments sharing a window, the top of the address space, one large.
    const ElfSpec spec{{0x0800FFF8, Pattern(0x10010, 1)},
                       {0x08020004, Pattern(0x30, 2)},
                       {0x08020100, Pattern(200000, 3)},
                       {0xFFFFFFF8, Pattern(8, 4)},
                       {0x100, {}, PT_NOTE}};
    // The first segment holds 8 + 0x10000 + 8 bytes and ends at 0x08020008. It crosses two window
    // boundaries and ends in the window where the next two segments start.
    const std::string source = Source(spec);
    for (int allInOne : {0, 1}) {
        SCOPED_TRACE(allInOne);
        ASSERT_EQ(Elf2Hex(source, dir / "every.hex", allInOne, kNoStop), CONV_OK);
        ASSERT_EQ(Elf2Hex(source, dir / "large.hex", allInOne, kNoStop, HexFlush::LargeBlocks),
                  CONV_OK);
        // Multiple writes a file for each of the five headers, the PT_NOTE one included, named
        // with -0 to -4 before the extension.
        const int files = allInOne ? 1 : 5;
        for (int i = 0; i < files; ++i) {
            const std::string index = allInOne ? "" : "-" + std::to_string(i);
            EXPECT_EQ(ReadText(dir / ("large" + index + ".hex")),
                      ReadText(dir / ("every" + index + ".hex")))
                << i;
        }
    }
    EXPECT_EQ(Elf2Hex(source, "/dev/full", 1, kNoStop, HexFlush::LargeBlocks), CONV_ERR_WRITE_DEST);
    // One header: Multiple writes the destination itself.
    EXPECT_EQ(Elf2Hex(Source({{0x100, {1}}}), "/dev/full", 0, kNoStop, HexFlush::LargeBlocks),
              CONV_ERR_WRITE_DEST);
}

// Only the byte order of the ELF file differs between the two runs, so the records must match line
// by line.
TEST_F(ElfToHexFiles, BigEndianFileGivesTheSameRecords) {
    ASSERT_EQ(Elf2Hex(Source(BigEndianTwin(ThreeHeaders())), dir / "be.hex", 1, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Hex(Source(ThreeHeaders()), dir / "le.hex", 1, kNoStop), CONV_OK);
    EXPECT_EQ(Out("be.hex"), Out("le.hex"));
}

TEST_F(ElfToHexFiles, NoProgramSegmentIsAnErrorAndCreatesNothing) {
    for (int allInOne : {0, 1}) {
        // Declared inside the loop so that the reason left by the first pass can't satisfy the
        // check in the second.
        ResultDetail detail;
        EXPECT_EQ(Elf2Hex(Source({}), dir / "fw.hex", allInOne, kNoStop, HexFlush::EveryRecord,
                          OpenPlainDestination, &detail),
                  CONV_ERR_NO_SEGMENT);
        EXPECT_EQ(detail.reason, "no program headers");
        EXPECT_FALSE(Exists("fw.hex"));
    }
}

TEST_F(ElfToHexFiles, Failures) {
    SKIP_ON_WINDOWS("a folder can't be opened as a stream there");
    const std::string source = Source(ThreeHeaders());
    EXPECT_EQ(Elf2Hex(dir / "missing.elf", dir / "fw.hex", 0, kNoStop), CONV_ERR_OPEN_SOURCE);
    EXPECT_EQ(Elf2Hex(source, dir / "no/such/fw.hex", 1, kNoStop), CONV_ERR_CREATE_DEST);
    EXPECT_EQ(Elf2Hex(source, "/dev/full", 1, kNoStop), CONV_ERR_WRITE_DEST);
    // Opening a folder for reading succeeds here and the first read fails, hence the read error
    // and not the open error.
    EXPECT_EQ(Elf2Hex(dir.path().string(), dir / "x.hex", 0, kNoStop), CONV_ERR_READ_SOURCE);
    // The headers are read before a destination is created, so an unreadable source leaves no
    // file.
    EXPECT_FALSE(Exists("x.hex"));

    // A segment that would pass 4 GiB: Multiple leaves its file created but empty.
    const ElfSpec high{{0x100, {1}}, {0xFFFFFFFF, {1, 2}}};
    EXPECT_EQ(Elf2Hex(Source(high), dir / "hi.hex", 0, kNoStop), CONV_ERR_ADDRESS_4G);
    // The file of the first header is finished, with address, data and end record, before the
    // second segment is refused.
    EXPECT_EQ(Out("hi-0.hex").size(), 3u);
    EXPECT_TRUE(Exists("hi-1.hex"));
    EXPECT_TRUE(Out("hi-1.hex").empty());

    // All In One: the records of the earlier segments stay, without an end record. The header
    // named is the one in the file, not its place in address order.
    const ElfSpec past{{0x200, {}, PT_LOAD, 0x40, 0x10000}, {0x100, {7}}};
    ResultDetail detail;
    EXPECT_EQ(Elf2Hex(Source(past), dir / "past.hex", 1, kNoStop, HexFlush::EveryRecord,
                      OpenPlainDestination, &detail),
              CONV_ERR_ELF_INVALID);
    // In address order the segment at 0x100 comes first and the failing one at 0x200 second, yet
    // the failing one is header 0 in the file.
    EXPECT_EQ(detail.header, 0);
    EXPECT_EQ(detail.reason, "segment bytes past the end of the file");
    // The last line is the failing segment's own address record, written before its missing bytes
    // are noticed.
    EXPECT_EQ(Out("past.hex"), (Records{":020000040000FA", ":0101000007F7", ":020000040000FA"}));
}

TEST_F(ElfToHexFiles, StopDuringTheRecords) {
    SKIP_ON_WINDOWS("it needs fopencookie or a named pipe");
    // A complete run would write 65536 data records, far more than the reader waits for, so the
    // stop arrives while records are still being written.
    const std::string source = Source({{0x08000000, Pattern(1 << 20, 0)}});
    for (HexFlush flush : {HexFlush::EveryRecord, HexFlush::LargeBlocks}) {
        SCOPED_TRACE(static_cast<int>(flush));
        std::atomic<bool> stop{false};
        StoppingReader reader(dir / "pipe.hex", 4096, stop);
        // With a single header Multiple writes to the given name without adding a number, so the
        // reader's path can be the destination.
        EXPECT_EQ(Elf2Hex(source, reader.path(), 0, stop, flush), CONV_ERR_STOPPED);
        const Bytes& written = reader.Finish();
        const Records lines = Lines(std::string(written.begin(), written.end()));
        // The reader asked for the stop once it held 4096 bytes: the address record's line (17
        // bytes with its CR LF), then data record lines of 45 bytes each. How far the writer got
        // past that depends on the threads, so only the whole file bounds it from above.
        constexpr size_t kAddressLine = 17, kDataLine = 45, kBefore = 4096;
        ASSERT_GE(written.size(), kBefore);
        EXPECT_GE(lines.size(), 1 + (kBefore - kAddressLine + kDataLine - 1) / kDataLine);
        EXPECT_LT(lines.size(), (1u << 20) / 16);
        // Lines would also accept a last line that has its CR but no LF, so the LF is checked on
        // the raw bytes.
        EXPECT_EQ(written.back(), '\n') << "nothing follows the last complete line";
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool address = lines[i].substr(0, 9) == ":02000004";
            // Without CR LF an address record has 15 characters and a full data record 43. An end
            // record has 11, so it would fail here too.
            ASSERT_EQ(lines[i].size(), address ? kAddressLine - 2 : kDataLine - 2) << "line " << i;
            ASSERT_EQ(lines[i].substr(7, 2), address ? "04" : "00") << "line " << i;
        }
        EXPECT_EQ(lines.back().substr(7, 2), "00") << "ends with a data record";
        // Both passes use the same name, so it has to be free again before the second one.
        std::filesystem::remove(reader.path());
    }
}

} // namespace
