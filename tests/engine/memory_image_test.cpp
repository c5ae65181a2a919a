// The sparse memory image: writes under each overlap policy, merging, crop, cut, fill, coverage,
// unit swaps and moves.
#include "memory/memory_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The image as "address:bytes" per range, bytes as characters.
std::string Dump(const MemoryImage& image) {
    // Addresses come out in decimal, so a range at 0x14 reads "20:". A space follows each range,
    // the last one included, and the expected strings must carry it.
    std::string text;
    for (const ImageRange& range : image.ranges())
        text += std::to_string(range.address) + ":" +
                std::string(range.bytes.begin(), range.bytes.end()) + " ";
    return text;
}

// The bytes of a contiguous image, whatever its ranges.
std::string Flat(const MemoryImage& image) {
    std::string text;
    // The text holds no addresses: equal bytes at other addresses give the same string, so Dump is
    // the one to use where placement matters.
    image.Visit({image.lowest(), image.end()},
                [&text](const uint8_t* bytes, size_t size) { text.append(bytes, bytes + size); });
    return text;
}

void Put(MemoryImage& image, uint64_t address, const std::string& text,
         OverlapPolicy policy = OverlapPolicy::Error) {
    // ASSERT_TRUE returns from Put alone, so after a failed write the calling test carries on with
    // the image as it is.
    ASSERT_TRUE(
        image.Write(address, reinterpret_cast<const uint8_t*>(text.data()), text.size(), policy));
}

TEST(MemoryImage, RecordsInOrderJoinOneRangeAndGapsStayApart) {
    MemoryImage image;
    Put(image, 100, "ab");
    Put(image, 102, "cd");
    Put(image, 110, "x");
    Put(image, 50, "y");
    // 100 + 2 = 102, so "cd" joins "ab", while 104..110 stays a gap. The write at 50 comes last
    // but is listed first.
    EXPECT_EQ(Dump(image), "50:y 100:abcd 110:x ");
    EXPECT_EQ(image.byteCount(), 6u);
    EXPECT_EQ(image.lowest(), 50u);
    // The end is exclusive: the last byte sits at 110.
    EXPECT_EQ(image.end(), 111u);
}

TEST(MemoryImage, OverlapPolicies) {
    struct Case {
        OverlapPolicy policy;
        bool written;
        // The expected string for Error is split because a hex escape takes in every hex digit
        // after it, and B is one.
        std::string flat;
    };
    // "AAAA" at 10..14 and "BB" at 16..18; "xxxxxxxx" written at 12..20.
    const Case cases[] = {
        {OverlapPolicy::Error, false,
         "AAAA\xFF\xFF"
         "BB"},
        {OverlapPolicy::First, true, "AAAAxxBBxx"},
        {OverlapPolicy::Last, true, "AAxxxxxxxx"},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        Put(image, 10, "AAAA");
        Put(image, 16, "BB");
        AddressSpan overlap;
        const std::string text = "xxxxxxxx";
        EXPECT_EQ(image.Write(12, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                              c.policy, &overlap),
                  c.written);
        if (!c.written) {
            // The write clashes at 12..14 and again at 16..18; the span reported is the first
            // clash.
            EXPECT_EQ(overlap.start, 12u);
            EXPECT_EQ(overlap.end, 14u);
            // Fill leaves bytes already present alone, so an "x" stored at 14 or 15 by the refused
            // write would still show in the text.
            image.Fill({14, 16}, 0xFF);
        }
        EXPECT_EQ(Flat(image), c.flat);
    }
}

// Same: bytes given again alike fill the holes around them; one that differs refuses the write
// and names itself.
TEST(MemoryImage, SamePolicyRefusesOnlyDifferentBytes) {
    MemoryImage image;
    Put(image, 10, "AAAA");
    Put(image, 16, "BB");
    // 12..14 and 16..18 repeat what is there, "yy" fills 14..16 and "z" extends the image to 19.
    Put(image, 12, "AAyyBBz", OverlapPolicy::Same);
    EXPECT_EQ(Flat(image), "AAAAyyBBz");
    AddressSpan differing;
    const std::string text = "AAByyB";
    EXPECT_FALSE(image.Write(11, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                             OverlapPolicy::Same, &differing));
    // Written at 11, the text agrees at 11 and 12 and first differs at 13, where "B" meets "A".
    EXPECT_EQ(differing.start, 13u);
    EXPECT_EQ(differing.end, 14u);
    EXPECT_EQ(Flat(image), "AAAAyyBBz");
}

TEST(MemoryImage, MergeMovesRangesAndRefusesAnOverlapWhole) {
    MemoryImage boot;
    Put(boot, 0, "boot");
    MemoryImage app;
    Put(app, 8, "app");
    // "ZZ" lands inside "boot" at 2..4. The range at 8 is free, yet it must not move either.
    Put(app, 2, "ZZ");
    AddressSpan overlap;
    EXPECT_FALSE(boot.Merge(std::move(app), OverlapPolicy::Error, &overlap));
    EXPECT_EQ(Dump(boot), "0:boot "); // nothing moved
    EXPECT_EQ(overlap.start, 2u);
    EXPECT_EQ(overlap.end, 4u);

    MemoryImage clean;
    Put(clean, 4, "next");
    EXPECT_TRUE(boot.Merge(std::move(clean), OverlapPolicy::Error));
    EXPECT_EQ(Flat(boot), "bootnext");
    // Reads the source after the move on purpose: a merge that succeeds leaves it empty.
    EXPECT_TRUE(clean.empty());
}

TEST(MemoryImage, CropFillAndCover) {
    MemoryImage image;
    Put(image, 0x10, "0123456789");
    Put(image, 0x30, "abcdef");
    image.Crop({0x14, 0x33});
    // 0x14 is 20, four bytes into the digits; the exclusive end 0x33 keeps three of the six
    // letters.
    EXPECT_EQ(Dump(image), "20:456789 48:abc ");
    EXPECT_FALSE(image.Covers({0x14, 0x33}));
    EXPECT_TRUE(image.Covers({0x15, 0x1A}));
    image.Fill({0x10, 0x34}, '.');
    EXPECT_TRUE(image.Covers({0x10, 0x34}));
    // The dots fill 0x10..0x14, the 0x16 bytes of 0x1A..0x30, and 0x33.
    EXPECT_EQ(Flat(image), "...." + std::string("456789") + std::string(0x16, '.') + "abc.");
    image.Crop({0x100, 0x200});
    EXPECT_TRUE(image.empty());
}

// Several crop spans keep their union, a cut splits a range, a swap reverses units that straddle
// touching ranges, and a move goes down and up with the start address.
TEST(MemoryImage, SeveralCropsCutsSwapsAndMoves) {
    MemoryImage image;
    Put(image, 0x10, "0123456789");
    Put(image, 0x30, "abcdef");
    image.Crop(std::vector<AddressSpan>{{0x31, 0x40}, {0x12, 0x14}, {0x13, 0x16}, {0x18, 0x19}});
    EXPECT_EQ(Dump(image), "18:2345 24:8 49:bcdef ");

    MemoryImage cut;
    Put(cut, 0x10, "0123456789");
    cut.Cut({0x12, 0x14});
    cut.Cut({0x18, 0x100});
    cut.Cut({0, 0x11});
    EXPECT_EQ(Dump(cut), "17:1 20:4567 ");

    // Ranges that touch: the fill starts one of its own at 4, inside the second unit of 4.
    MemoryImage swap;
    Put(swap, 0, "abcdef");
    swap.Fill({6, 8}, '.');
    ASSERT_EQ(swap.ranges().size(), 2u);
    swap.ReverseUnits(4);
    EXPECT_EQ(Flat(swap), "dcba..fe");
    swap.ReverseUnits(8);
    EXPECT_EQ(Flat(swap), "ef..abcd");
    swap.ReverseUnits(2);
    EXPECT_EQ(Flat(swap), "fe..badc");

    MemoryImage moved;
    Put(moved, 0x1000, "ab");
    moved.start = 0x1001;
    moved.MoveBy(static_cast<uint64_t>(-0x800));
    EXPECT_EQ(Dump(moved), "2048:ab ");
    EXPECT_EQ(moved.start, 0x801u);
    moved.MoveBy(0xFFFFF000);
    EXPECT_EQ(Dump(moved), "4294965248:ab ");
}

TEST(MemoryImage, AddressesAbove4GiB) {
    MemoryImage image;
    // "b" lies at 0x100000000, so this one range crosses the 4 GiB boundary without being split.
    Put(image, 0xFFFFFFFFull, "ab");
    Put(image, 0x100000000000ull, "c");
    EXPECT_EQ(Dump(image), "4294967295:ab 17592186044416:c ");
}

} // namespace
