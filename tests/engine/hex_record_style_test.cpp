// The HEX writer's record styles as text, so that every build (the Windows one too, where the
// peers don't run) holds them: segment addresses with their type-03 start, and word addresses
// with linear and with segment records, each read back as the same image by the HEX reader.
// The comparison with srec_cat and objcopy is in the morvane-cli tests.
#include "formats/hex/hex_image.h"
#include "no_stop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Written(const MemoryImage& image, const HexImageOptions& options) {
    FILE* stream = std::tmpfile(); // binary on every system
    ResultDetail detail;
    EXPECT_EQ(WriteHexImage(image, stream, options, kNoStop, &detail), CONV_OK) << detail.reason;
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

// The bytes of `image`, span by span.
std::vector<std::pair<uint64_t, std::vector<uint8_t>>> Contents(const MemoryImage& image) {
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> contents;
    for (const AddressSpan& span : image.DataSpans()) {
        std::vector<uint8_t> bytes;
        image.Visit(span, [&bytes](const uint8_t* data, size_t size) {
            bytes.insert(bytes.end(), data, data + size);
        });
        contents.emplace_back(span.start, std::move(bytes));
    }
    return contents;
}

MemoryImage ReadBack(const std::string& text, HexAddressUnit unit) {
    FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    MemoryImage image;
    ResultDetail detail;
    EXPECT_EQ(ReadHexImage(stream, image, kNoStop, &detail, nullptr, unit), CONV_OK)
        << detail.reason;
    std::fclose(stream);
    return image;
}

TEST(HexRecordStyle, SegmentAndWordRecordsAreWrittenAndReadBack) {
    struct Case {
        const char* name;
        uint64_t boundary; // of the windows of 64 Ki addresses: 01 02 below it, 03 04 above
        uint64_t start;
        HexRecordStyle style;
        const char* text;
    };
    const Case cases[] = {
        {"segment, CR LF",
         0x20000,
         0x1FFFF,
         {LineEnding::CrLf, HexAddressing::Segment, HexAddressUnit::Byte},
         ":020000021000EC\r\n"
         ":02FFFE000102FE\r\n"
         ":020000022000DC\r\n"
         ":020000000304F7\r\n"
         ":040000031000FFFFEB\r\n"
         ":00000001FF\r\n"},
        {"words, linear, LF",
         0x40000,
         0x3FFFE,
         {LineEnding::Lf, HexAddressing::Linear, HexAddressUnit::Word},
         ":010000040100FA\n"
         ":01FFFF000201FE\n"
         ":010000040200F9\n"
         ":010000000403F8\n"
         ":020000050100FFFFFA\n"
         ":00000001FF\n"},
        {"words, segment, LF",
         0x40000,
         0x3FFFE,
         {LineEnding::Lf, HexAddressing::Segment, HexAddressUnit::Word},
         ":010000020010ED\n"
         ":01FFFF000201FE\n"
         ":010000020020DD\n"
         ":010000000403F8\n"
         ":020000030010FFFFED\n"
         ":00000001FF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t bytes[] = {1, 2, 3, 4};
        MemoryImage image;
        image.Write(c.boundary - 2, bytes, sizeof bytes, OverlapPolicy::Error);
        image.start = c.start;
        const std::string text = Written(image, {2, true, c.style});
        EXPECT_EQ(text, c.text);
        const MemoryImage back = ReadBack(text, c.style.unit);
        EXPECT_EQ(Contents(back), Contents(image));
        EXPECT_EQ(back.start, image.start);
    }
}

} // namespace
