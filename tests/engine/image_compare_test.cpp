// Comparing two memory images: every kind of difference, where it starts and ends, and equal
// bytes held in differently cut ranges.
#include "memory/image_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Piece {
    uint64_t address;
    std::string bytes;
};

// Each piece as a range of its own, taken over whole: neighbours may touch without joining.
MemoryImage ImageOf(const std::vector<Piece>& pieces) {
    MemoryImage image;
    for (const Piece& piece : pieces) {
        ImageRange range{piece.address, ImageBytes(piece.bytes.size())};
        std::copy(piece.bytes.begin(), piece.bytes.end(), range.bytes.begin());
        EXPECT_TRUE(image.Write(std::move(range), OverlapPolicy::Error));
    }
    return image;
}

// The differences as "start-end:kind" words, kind d (differ), a (only the first), b (only the
// second).
std::string Text(const std::vector<ImageDifference>& differences) {
    std::string text;
    for (const ImageDifference& difference : differences) {
        const char kind = difference.kind == ImageDifference::Kind::Differ     ? 'd'
                          : difference.kind == ImageDifference::Kind::OnlyThis ? 'a'
                                                                               : 'b';
        text += (text.empty() ? "" : " ") + std::to_string(difference.span.start) + "-" +
                std::to_string(difference.span.end) + ":" + kind;
    }
    return text;
}

TEST(ImageCompare, TableOfCases) {
    struct Case {
        const char* name;
        std::vector<Piece> a, b;
        const char* expected;
    };
    const Case cases[] = {
        {"both empty", {}, {}, ""},
        {"equal", {{100, "abcd"}}, {{100, "abcd"}}, ""},
        {"equal, cut otherwise", {{100, "ab"}, {102, "cd"}}, {{100, "a"}, {101, "bcd"}}, ""},
        {"equal with a gap", {{0, "x"}, {50, "y"}}, {{0, "x"}, {50, "y"}}, ""},
        {"one byte differs", {{100, "abcd"}}, {{100, "abXd"}}, "102-103:d"},
        {"differing bytes apart", {{100, "abcdef"}}, {{100, "XbcdYY"}}, "100-101:d 104-106:d"},
        {"differing across the cut", {{100, "ab"}, {102, "cd"}}, {{100, "aXYd"}}, "101-103:d"},
        {"only the first", {{100, "ab"}}, {}, "100-102:a"},
        {"only the second", {}, {{7, "abc"}}, "7-10:b"},
        {"placed apart", {{0, "ab"}}, {{10, "ab"}}, "0-2:a 10-12:b"},
        {"second longer", {{100, "ab"}}, {{100, "abcd"}}, "102-104:b"},
        {"overlapping, equal where shared", {{0, "abcd"}}, {{2, "cdef"}}, "0-2:a 4-6:b"},
        {"overlapping, differing where shared", {{0, "abcd"}}, {{2, "XYef"}}, "0-2:a 2-4:d 4-6:b"},
        {"one inside the other", {{0, "abcdef"}}, {{2, "cX"}}, "0-2:a 3-4:d 4-6:a"},
        {"gap of one filled by the other", {{0, "a"}, {2, "c"}}, {{0, "abc"}}, "1-2:b"},
        {"high addresses",
         {{0xFFFFFFF0, "ab"}},
         {{0xFFFFFFF0, "aX"}, {0x100000000, "z"}},
         "4294967281-4294967282:d 4294967296-4294967297:b"},
    };
    for (const Case& c : cases) {
        const MemoryImage a = ImageOf(c.a), b = ImageOf(c.b);
        EXPECT_EQ(Text(CompareImages(a, b)), c.expected) << c.name;
        // The other way round, the one-sided spans change sides and nothing else.
        std::string swapped = c.expected;
        for (char& ch : swapped)
            ch = ch == 'a' ? 'b' : ch == 'b' ? 'a' : ch;
        EXPECT_EQ(Text(CompareImages(b, a)), swapped) << c.name << " (swapped)";
    }
}

TEST(ImageCompare, StartAddressesPlayNoPart) {
    MemoryImage a = ImageOf({{0, "ab"}}), b = ImageOf({{0, "ab"}});
    a.start = 0;
    b.start = 1;
    EXPECT_TRUE(CompareImages(a, b).empty());
}

} // namespace
