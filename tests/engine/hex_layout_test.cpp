// The HEX layout behind the command-line HEX info: merged data ranges, records of each type and
// the start address, given by the memory-image reader as it reads.
#include "formats/hex/hex_image.h"
#include "no_stop.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reader's result code beside the layout it filled; the refusal cases look at the code alone.
struct Layout {
    ResultCode code;
    HexLayout layout;
};

// Goes through a file because the reader takes a stream, opened as binary so that CR LF isn't
// translated on the way in. The image is dropped; the layout comes out through the last argument.
Layout Read(const std::string& text) {
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "in.hex", text);
    FILE* stream = std::fopen((dir / "in.hex").c_str(), "rb");
    Layout result{CONV_OK, {}};
    MemoryImage image;
    result.code = ReadHexImage(stream, image, kNoStop, nullptr, &result.layout);
    std::fclose(stream);
    return result;
}

// `end` is one past the last byte and needs 64 bits: a range that holds 0xFFFFFFFF ends at
// 0x100000000.
std::vector<std::pair<uint32_t, uint64_t>> Ranges(const HexLayout& layout) {
    std::vector<std::pair<uint32_t, uint64_t>> ranges;
    for (const HexRange& range : layout.ranges)
        ranges.emplace_back(range.start, range.end);
    return ranges;
}

// Ranges come out in address order, with touching and overlapping ones joined. A type-02 record of
// 0x1000 sets the base 0x1000 * 16 = 0x10000, so data at 0x0010 stands at 0x10010; the type-04
// record of 0x0800 then replaces that base with 0x08000000.
TEST(HexLayout, MergesTheRangesOfTheDataRecords) {
    struct {
        const char* name;
        std::string text;
        std::vector<std::pair<uint32_t, uint64_t>> ranges;
    } const cases[] = {
        {"adjacent records", ":0400000001020304F2\n:02000400AABB95\n", {{0, 6}}},
        {"out of order", ":02001000AABB89\n:0400000001020304F2\n", {{0, 4}, {0x10, 0x12}}},
        {"overlapping with the same bytes",
         ":0400000001020304F2\n:0400020003040506E8\n:01000800AA4D\n",
         {{0, 6}, {8, 9}}},
        {"count 0 holds no byte", ":0400000001020304F2\n:00002000E0\n", {{0, 4}}},
        {"segment and linear bases",
         ":020000021000EC\n:02001000A1B29B\n:020000040800F2\n:01000000AA55\n",
         {{0x10010, 0x10012}, {0x08000000, 0x08000001}}},
        {"up to the last address",
         ":02000004FFFFFC\n:02FFFE00AABB9C\n",
         {{0xFFFFFFFE, 0x100000000}}},
        {"records after the end record are never read",
         ":0400000001020304F2\n:00000001FF\n:01001000AA45\n",
         {{0, 4}}},
    };
    for (const auto& c : cases) {
        const Layout got = Read(c.text);
        EXPECT_EQ(got.code, CONV_OK) << c.name;
        EXPECT_EQ(Ranges(got.layout), c.ranges) << c.name;
    }
}

// The first start address stays, as in S-records: a later record naming another one is counted
// and kept out, one naming the same is kept.
TEST(HexLayout, CountsRecordsAndKeepsTheFirstStartAddress) {
    const Layout got = Read("; comment\n"
                            ":020000040800F2\r\n"
                            ":0400000001020304F2\r\n"
                            ":0400000300001234B3\r\n"
                            ":0400000508000001EE\r\n"
                            ":00000001FF\r\n"
                            ":00000001FF\r\n");
    ASSERT_EQ(got.code, CONV_OK);
    // Indexed by record type, 00 to 05. Type 01 counts 1 although the text has two end records, as
    // reading ends at the first.
    const uint64_t counts[6] = {1, 1, 0, 1, 1, 1};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(got.layout.recordCounts[type], counts[type]) << type;
    EXPECT_EQ(got.layout.startSegment, 0x00001234u);
    EXPECT_EQ(got.layout.startLinear, std::nullopt);

    // Segment 0000 with offset 1234 is address 0x1234, the number the type-05 record holds, so
    // both are kept.
    const Layout same = Read(":0400000300001234B3\n:0400000500001234B1\n:00000001FF\n");
    ASSERT_EQ(same.code, CONV_OK);
    EXPECT_EQ(same.layout.startSegment, 0x00001234u);
    EXPECT_EQ(same.layout.startLinear, 0x00001234u);
}

// Apart from the bad checksum and the record cut short, the records carry right checksums, so they
// are refused for the reason named. Past the last address, 0xFFFF0000 + 0xFFFF leaves room for one
// byte only, and the second gets a code of its own. In the overlap, addresses 2 and 3 hold 03 04
// and are then given 01 02.
TEST(HexLayout, RefusesWhatTheReaderRefuses) {
    struct {
        const char* name;
        std::string text;
        ResultCode code;
    } const cases[] = {
        {"no record line", "text\n\n  :00000001FF\n", CONV_ERR_HEX_INVALID},
        {"empty", "", CONV_ERR_HEX_INVALID},
        {"bad checksum", ":0400000001020304F3\n", CONV_ERR_HEX_INVALID},
        {"type 06", ":00000006FA\n", CONV_ERR_HEX_INVALID},
        {"cut short", ":04000000010203\n", CONV_ERR_HEX_INVALID},
        {"past 0xFFFFFFFF", ":02000004FFFFFC\n:02FFFF00AABB9B\n", CONV_ERR_ADDRESS_4G},
        {"overlapping with other bytes", ":0400000001020304F2\n:0400020001020304F0\n",
         CONV_ERR_HEX_INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.text).code, c.code) << c.name;
}

} // namespace
