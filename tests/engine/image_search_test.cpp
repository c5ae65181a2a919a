// Finding bytes in a sparse image: forward and backward from an address, wrapping round the
// ends, across ranges that touch but never across a gap.
#include "memory/image_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run of bytes to place in the image. The text stands for the bytes themselves, one character
// per byte.
struct Piece {
    uint64_t address;
    std::string bytes;
};

// Each piece as a range of its own, so that touching neighbours stay separate ranges.
MemoryImage ImageOf(const std::vector<Piece>& pieces) {
    MemoryImage image;
    for (const Piece& piece : pieces) {
        ImageRange range{piece.address, ImageBytes(piece.bytes.begin(), piece.bytes.end())};
        // Error refuses a piece that overlaps an earlier one, so a mistyped address in a case
        // shows up here and not as a puzzling search result.
        EXPECT_TRUE(image.Write(std::move(range), OverlapPolicy::Error));
    }
    return image;
}

// The answer as "ADDRESS" or "ADDRESS wrapped", or "none".
std::string Text(const std::optional<ImageMatch>& match) {
    if (!match)
        return "none";
    // The address comes out in decimal while the cases give theirs in hex: a match at 0x102 reads
    // "258".
    return std::to_string(match->address) + (match->wrapped ? " wrapped" : "");
}

struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::string pattern;
    // Forward, a match that starts at this address counts; backward, only one that starts before
    // it. From 0x106 backward the "ab" at 0x106 is passed over and 0x102 is found.
    uint64_t from;
    SearchDirection direction;
    std::string expected;
};

const SearchDirection F = SearchDirection::Forward;
const SearchDirection B = SearchDirection::Backward;

TEST(ImageSearch, FindsMatchesWithinHeldBytes) {
    // "ab" starts at 0x102, 0x106 and 0x201 here, so the expected answers are 258, 262 and 513.
    const std::vector<Piece> twoRanges = {{0x100, "..ab..ab"}, {0x200, "xab"}};
    // Matches over touching ranges are found by address order, not range by range: with "abab" at
    // 0x10, "a" at 0x14 and "b" at 0x15, the last match starts at 0x14 (20), ahead of the one
    // inside the first range at 0x12.
    const std::vector<Case> cases = {
        {"first at from", twoRanges, "ab", 0x102, F, "258"},
        {"next after from", twoRanges, "ab", 0x103, F, "262"},
        {"in the next range", twoRanges, "ab", 0x107, F, "513"},
        {"from inside a gap", twoRanges, "ab", 0x150, F, "513"},
        {"forward wraps", twoRanges, "ab", 0x202, F, "258 wrapped"},
        {"previous before from", twoRanges, "ab", 0x201, B, "262"},
        {"previous skips one at from", twoRanges, "ab", 0x106, B, "258"},
        {"backward wraps", twoRanges, "ab", 0x102, B, "513 wrapped"},
        {"only match, from it, wraps onto it", {{0x10, "ab"}}, "ab", 0x11, F, "16 wrapped"},
        {"absent", twoRanges, "zz", 0, F, "none"},
        {"absent backward", twoRanges, "zz", 0x300, B, "none"},
        {"empty pattern", twoRanges, "", 0, F, "none"},
        {"never across a gap", {{0x10, "xa"}, {0x13, "bx"}}, "ab", 0, F, "none"},
        {"across touching ranges", {{0x10, "xa"}, {0x12, "bx"}}, "ab", 0, F, "17"},
        {"across touching ranges backward", {{0x10, "xa"}, {0x12, "bx"}}, "ab", 0x40, B, "17"},
        {"over a range shorter than the pattern",
         {{0x10, "xa"}, {0x12, "b"}, {0x13, "cx"}},
         "abc",
         0,
         F,
         "17"},
        {"short range, backward", {{0x10, "xa"}, {0x12, "b"}, {0x13, "cx"}}, "abc", 0x40, B, "17"},
        {"backward, across before inside",
         {{0x10, "abab"}, {0x14, "a"}, {0x15, "b"}},
         "ab",
         0x40,
         B,
         "20"},
        {"backward from just past a match", twoRanges, "ab", 0x103, B, "258"},
        {"pattern longer than the image", {{0, "ab"}}, "abc", 0, F, "none"},
    };
    for (const Case& c : cases) {
        const MemoryImage image = ImageOf(c.pieces);
        const std::vector<uint8_t> pattern(c.pattern.begin(), c.pattern.end());
        EXPECT_EQ(Text(FindInImage(image, pattern, c.from, c.direction)), c.expected) << c.name;
    }
}

} // namespace
