// The image at load addresses, the one a programmer flashes: every loaded section placed through
// the program header whose file bytes hold it, program headers where a file has no sections, and
// nothing else of the file.
#include "formats/elf/elf_image.h"

#include "elf_builder.h"
#include "no_stop.h"
#include "windows_skips.h"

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

// A 64-bit file cut inside its ELF header (past the 32-bit header's size): found by fuzzing,
// where the reason was missing.
TEST(ElfLoadImage, ACutSixtyFourBitHeaderSaysSo) {
    Bytes file(59, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2 /* ELFCLASS64 */, 1 /* ELFDATA2LSB */, 1};
    std::copy(std::begin(ident), std::end(ident), file.begin());
    const LoadImage image = Read(file);
    EXPECT_EQ(image.code, CONV_ERR_ELF_INVALID);
    EXPECT_EQ(image.detail.reason, "shorter than an ELF header");
}

// What objcopy makes of `file`: its loaded sections from the lowest load address, gaps 0xFF.
// Empty with `reason` set when no objcopy is installed.
Bytes ObjcopyImage(const Bytes& file, std::string& reason) {
    const char* tool = testfiles::Run("command -v arm-none-eabi-objcopy >/dev/null") == 0
                           ? "arm-none-eabi-objcopy"
                       : testfiles::Run("command -v objcopy >/dev/null") == 0 ? "objcopy"
                                                                              : nullptr;
    if (!tool) {
        reason = "binutils' objcopy is needed as the oracle";
        return {};
    }
    TempDir dir;
    testfiles::WriteFile(dir / "fw.elf", file);
    EXPECT_EQ(testfiles::Run(std::string(tool) + " -O binary --gap-fill 0xff " + (dir / "fw.elf") +
                             " " + (dir / "fw.bin")),
              0);
    return testfiles::ReadFile(dir / "fw.bin");
}

// Section tables as the ELF standard defines them: extended numbering is read, an SHT_NULL
// header is unused whatever its flags, and the ELF header is no loaded byte even where a segment
// holds it. The segment starts at offset 0, so every header of the file lies inside it.
TEST(ElfLoadImage, SectionTablesAreReadAsTheStandardDefinesThem) {
    SKIP_ON_WINDOWS("its oracle is binutils' objcopy, a Linux program");
    const uint32_t kNull = 0;
    const uint32_t code = static_cast<uint32_t>(kElfHeaderSize + 2 * kProgramHeaderSize);
    // The whole front of the file, headers and code, is one loadable segment from offset 0; the
    // code's bytes are stored by a note after the headers.
    ElfSpec spec{{0x00010000, {}, PT_LOAD, code + 0x20, 0, 0x08000000},
                 {0x00010000 + code, Pattern(0x20, 0x30), PT_NOTE}};
    const Section text{"text", kProgbits, kAlloc, 0x00010000 + code, code, 0x20};
    const Bytes loaded = Pattern(0x20, 0x30);
    struct Case {
        const char* name;
        std::vector<Section> sections;
        bool extended;
    } cases[] = {
        {"extended numbering", {text}, true},
        {"an SHT_NULL header with SHF_ALLOC over the ELF header",
         {{"null", kNull, kAlloc, 0x00010000, 0, code}, text},
         false},
        {"both", {{"null", kNull, kAlloc, 0x00010000, 0, code}, text}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElfSpec file = spec;
        file.sections = c.sections;
        file.extendedNumbering = c.extended;
        for (const ElfSpec& twin : {file, BigEndianTwin(file)}) {
            const LoadImage image = Read(BuildElf(twin));
            ASSERT_EQ(image.code, CONV_OK) << image.detail.reason;
            ASSERT_EQ(image.pieces.size(), 1u);
            EXPECT_EQ(image.pieces[0].name, "text");
            EXPECT_EQ(image.merged.lowest(), 0x08000000u + code);
            EXPECT_EQ(Flat(image.merged), loaded);
        }
        std::string reason;
        const Bytes theirs = ObjcopyImage(BuildElf(file), reason);
        if (!reason.empty()) {
            std::printf("objcopy rows skipped: %s\n", reason.c_str());
            continue;
        }
        EXPECT_EQ(theirs, loaded);
    }

    // Without sections the segment's bytes are the image, less the ELF header and the
    // program-header table it holds.
    const LoadImage bare = Read(BuildElf(spec));
    ASSERT_EQ(bare.code, CONV_OK) << bare.detail.reason;
    EXPECT_EQ(bare.merged.lowest(), 0x08000000u + code);
    EXPECT_EQ(Flat(bare.merged), loaded);
}

} // namespace
