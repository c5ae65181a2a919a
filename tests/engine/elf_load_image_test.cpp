// The image at load addresses, the one a programmer flashes: every loaded section placed through
// the program header whose file bytes hold it, program headers where a file has no sections, and
// nothing else of the file.
#include "formats/elf/elf_image.h"

#include "elf_builder.h"
#include "no_stop.h"

#include <gtest/gtest.h>

namespace {

using namespace elftest;
using testfiles::TempDir;

constexpr uint32_t kProgbits = 1, kNobits = 8, kAlloc = 2;

struct LoadImage {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    std::vector<MemoryImage> parts;
    std::vector<ElfLoadPiece> pieces;
    MemoryImage merged;
};

LoadImage Read(const Bytes& file) {
    TempDir dir;
    testfiles::WriteFile(dir / "fw.elf", file);
    FILE* stream = std::fopen((dir / "fw.elf").c_str(), "rb");
    LoadImage image;
    ElfFileFacts facts;
    image.code = ReadElfParts(stream, ElfImagePlacement::LoadAddresses, facts, image.parts, kNoStop,
                              &image.detail, &image.pieces);
    std::fclose(stream);
    image.merged = MergeElfParts(std::vector<MemoryImage>(image.parts), facts);
    return image;
}

// The bytes of `image` from its lowest address, gaps as 0xFF.
Bytes Flat(const MemoryImage& image) {
    Bytes bytes(image.end() - image.lowest(), 0xFF);
    for (const ImageRange& range : image.ranges())
        std::copy(range.bytes.begin(), range.bytes.end(),
                  bytes.begin() + static_cast<ptrdiff_t>(range.address - image.lowest()));
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Without sections: the loadable headers with bytes, at p_paddr. Code, data stored after it but
// run in RAM, a note, an empty loadable header (.bss).
TEST(ElfLoadImage, WithoutSectionsTheLoadableHeadersGoToTheirLoadAddress) {
    const ElfSpec spec{{0x08000000, Pattern(0x20, 0)},
                       {0x20000000, Pattern(8, 0x40), PT_LOAD, {}, {}, 0x08000030},
                       {0x08000400, Pattern(4, 0x80), PT_NOTE},
                       {0x20000100, {}, PT_LOAD, {}, {}, 0x08000038}};
    for (const ElfSpec& file : {spec, BigEndianTwin(spec)}) {
        const LoadImage image = Read(BuildElf(file));
        ASSERT_EQ(image.code, CONV_OK);
        ASSERT_EQ(image.parts.size(), 2u); // Multiple: one file per loadable header with bytes
        EXPECT_EQ(image.parts[1].lowest(), 0x08000030u);
        EXPECT_EQ(image.merged.lowest(), 0x08000000u);
        EXPECT_EQ(Flat(image.merged),
                  Concat(Concat(Pattern(0x20, 0), Bytes(0x10, 0xFF)), Pattern(8, 0x40)));
        ASSERT_EQ(image.pieces.size(), 2u);
        EXPECT_EQ(image.pieces[1].header, 1);
        EXPECT_EQ(image.pieces[1].name, "");
    }

    // The segment table's limit of 16 entries is no limit here: two loadable among seventeen.
    ElfSpec mostlyNotes;
    for (uint32_t i = 0; i < 17; ++i)
        mostlyNotes.segments.push_back({0x1000 * i, Pattern(4, 0), i < 2 ? PT_LOAD : PT_NOTE});
    const LoadImage notes = Read(BuildElf(mostlyNotes));
    EXPECT_EQ(notes.code, CONV_OK);
    EXPECT_EQ(notes.parts.size(), 2u);
}

// Data whose section names its run address in RAM while its bytes are stored in the flash
// segment (an ARM compiler's AXF): placed through the segment. The segment's first bytes (headers)
// belong to no section and stay out; a section in no segment keeps its own address.
TEST(ElfLoadImage, SectionsArePlacedThroughTheSegmentThatHoldsTheirBytes) {
    ElfSpec spec{{0x08000000, Pattern(0x40, 0)}, {0x08100000, Pattern(4, 0xA0), PT_NOTE}};
    const uint32_t flash = DataOffset(spec, 0);
    spec.sections = {
        {"code", kProgbits, kAlloc, 0x08000010, flash + 0x10, 0x20},
        {"RW_data", kProgbits, kAlloc, 0x20280000, flash + 0x30, 8},
        {"zeroed", kNobits, kAlloc, 0x20280008, flash + 0x38, 0x100},
        {"comment", kProgbits, 0, 0, flash, 0x40},
        {"outside", kProgbits, kAlloc, 0x08100000, DataOffset(spec, 1), 4},
    };
    for (const ElfSpec& file : {spec, BigEndianTwin(spec)}) {
        const LoadImage image = Read(BuildElf(file));
        ASSERT_EQ(image.code, CONV_OK) << image.detail.reason;
        ASSERT_EQ(image.pieces.size(), 3u);
        EXPECT_EQ(image.pieces[0].name, "code");
        EXPECT_EQ(image.pieces[1].name, "RW_data");
        EXPECT_EQ(image.pieces[1].address, 0x08000030u);
        EXPECT_EQ(image.pieces[1].header, 0);
        EXPECT_EQ(image.pieces[2].address, 0x08100000u);
        EXPECT_EQ(image.pieces[2].header, -1);
        // One part for the segment's sections, one for the section outside every segment.
        ASSERT_EQ(image.parts.size(), 2u);
        EXPECT_EQ(image.parts[0].lowest(), 0x08000010u);
        EXPECT_EQ(Flat(image.parts[0]), Pattern(0x28, 0x10));
        EXPECT_EQ(image.merged.lowest(), 0x08000010u);
        EXPECT_EQ(image.merged.end(), 0x08100004u);
    }
}

TEST(ElfLoadImage, NothingToPlaceIsRefusedWithItsReason) {
    Bytes object = BuildElf({});
    object[16] = 1; // e_type ET_REL
    // An object file as an assembler writes it: no program headers and an entry size of 0.
    Bytes assembled = object;
    assembled[42] = 0; // e_phentsize
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {BuildElf({}), "no program headers"},
        {object, "no program headers: an object file, link it first"},
        {assembled, "no program headers: an object file, link it first"},
        {BuildElf({{0, {}, PT_GNU_STACK}, {0x100, {}, PT_LOAD}}),
         "no loadable program header with bytes in the file"},
    };
    for (const auto& c : cases) {
        const LoadImage image = Read(c.file);
        EXPECT_EQ(image.code, CONV_ERR_NO_SEGMENT) << c.reason;
        EXPECT_EQ(image.detail.reason, c.reason);
    }
}

} // namespace
