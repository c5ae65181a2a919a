// One placement behind ELF to BIN and ELF to HEX: the same program headers as a 32-bit file
// through the window's conversions and as a 64-bit file through the engine placement they sit
// on (PlaceElfPieces in the window's address order) give the same bytes, in both modes.
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "formats/elf/elf_file.h"
#include "formats/elf/elf_image.h"
#include "formats/hex/hex_writer.h"
#include "os/open_file.h"

#include "elf_builder.h"
#include "no_stop.h"
#include "test_files.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using elftest::Bytes;
using elftest::ElfSpec;
using elftest::Pattern;
using testfiles::TempDir;

// The segments of `spec` as a 64-bit little-endian file, their bytes after the headers in order.
Bytes BuildElf64(const ElfSpec& spec) {
    elftest::ElfWriter out(false);
    auto xword = [&out](uint64_t value) {
        out.Word(static_cast<uint32_t>(value));
        out.Word(static_cast<uint32_t>(value >> 32));
    };
    for (uint8_t byte : {uint8_t{0x7F}, uint8_t{'E'}, uint8_t{'L'}, uint8_t{'F'}, uint8_t{2},
                         uint8_t{1}, uint8_t{1}})
        out.Put(byte);
    while (out.bytes.size() < 16)
        out.Put(0);
    out.Half(2);   // e_type
    out.Half(183); // e_machine: AArch64
    out.Word(1);
    xword(0);  // e_entry
    xword(64); // e_phoff
    xword(0);  // e_shoff
    out.Word(0);
    out.Half(64);
    out.Half(56);
    out.Half(static_cast<uint16_t>(spec.segments.size()));
    out.Half(64);
    out.Half(0);
    out.Half(0);
    uint64_t offset = 64 + 56 * spec.segments.size();
    for (const elftest::Segment& s : spec.segments) {
        out.Word(s.type);
        out.Word(5);
        xword(offset);
        xword(s.address);
        xword(s.address);
        xword(s.data.size());
        xword(s.data.size());
        xword(4);
        offset += s.data.size();
    }
    for (const elftest::Segment& s : spec.segments)
        out.Append(s.data);
    return out.bytes;
}

// Every file of `dir` by name, with its bytes.
std::map<std::string, Bytes> Files(const TempDir& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = testfiles::ReadFile(entry.path().string());
    return files;
}

// The 64-bit file through the placement: Multiple writes one file per header, All In One the
// merged image or the merge order's records.
std::map<std::string, Bytes> ThroughThePlacement(const std::string& elf, bool hex, bool allInOne) {
    TempDir dir;
    FILE* source = std::fopen(elf.c_str(), "rb");
    ElfFileFacts facts;
    EXPECT_EQ(ElfReadFacts(source, facts), CONV_OK);
    const std::vector<ElfLoadPiece> pieces = ElfRunPieces(facts);
    const std::string ext = hex ? ".hex" : ".bin";
    const auto write = [&](const std::string& name, auto&& body) {
        FILE* dest = OpenFile(dir / name, hex ? "w" : "wb"); // binary, as the window's
        EXPECT_EQ(body(dest), CONV_OK) << name;
        std::fclose(dest);
    };
    if (allInOne) {
        const ElfPlacement placement = PlaceElfPieces(pieces, ElfMergeOrder::Address);
        write("out" + ext, [&](FILE* dest) {
            int header = -1;
            if (!hex)
                return WriteElfBinImage(source, placement, dest, kNoStop, &header);
            HexWriter writer(dest, HexFlush::EveryRecord);
            ResultCode code = WriteElfHexPieces(source, placement.order, writer, kNoStop, &header);
            return writer.Finish(code == CONV_OK ? writer.End() : code);
        });
    } else {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const ElfLoadPiece& p = pieces[i];
            const std::string name =
                pieces.size() == 1 ? "out" + ext : "out-" + std::to_string(i) + ext;
            write(name, [&](FILE* dest) {
                const auto size = static_cast<uint32_t>(p.size);
                const auto offset = static_cast<uint32_t>(p.offset);
                return hex ? Elf2HexSegment(source, dest, static_cast<uint32_t>(p.address), size,
                                            offset, true, kNoStop)
                           : ElfCopySegment(source, dest, size, offset, kNoStop);
            });
        }
    }
    std::fclose(source);
    return Files(dir);
}

std::map<std::string, Bytes> ThroughTheWindow(const std::string& elf, bool hex, bool allInOne) {
    TempDir dir;
    const std::string dest = dir / (hex ? "out.hex" : "out.bin");
    EXPECT_EQ(hex ? Elf2Hex(elf, dest, allInOne, kNoStop) : Elf2Bin(elf, dest, allInOne, kNoStop),
              CONV_OK);
    return Files(dir);
}

TEST(ElfPlacement, SameBytesFromThirtyTwoAndSixtyFourBitFilesInBothModes) {
    struct Case {
        const char* name;
        ElfSpec spec;
        size_t mergedSize; // the All In One BIN image
    };
    const Case cases[] = {
        {"the higher header first, overlapping the next",
         {{0x08000100, Pattern(0x40, 1)}, {0x08000000, Pattern(0x120, 0x80)}},
         0x140},
        {"an empty header below the others",
         {{0x08000000, Pattern(0x20, 3)}, {0x07FFFF00, {}}, {0x08000040, Pattern(0x10, 9)}},
         0x150},
        {"touching headers across a window boundary",
         {{0x0800FFF0, Pattern(0x10, 5)}, {0x08010000, Pattern(0x18, 7)}},
         0x28},
        {"a single header", {{0x0800FFF8, Pattern(0x30, 11)}}, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string elf32 = dir / "fw32.elf";
        const std::string elf64 = dir / "fw64.elf";
        testfiles::WriteFile(elf32, elftest::BuildElf(c.spec));
        testfiles::WriteFile(elf64, BuildElf64(c.spec));
        for (bool hex : {false, true}) {
            for (bool allInOne : {false, true}) {
                SCOPED_TRACE(std::string(hex ? "HEX" : "BIN") + (allInOne ? " all" : " multiple"));
                const auto window = ThroughTheWindow(elf32, hex, allInOne);
                EXPECT_EQ(window, ThroughThePlacement(elf32, hex, allInOne));
                EXPECT_EQ(window, ThroughThePlacement(elf64, hex, allInOne));
                if (!hex && allInOne) {
                    EXPECT_EQ(window.at("out.bin").size(), c.mergedSize);
                }
            }
        }
    }
}

// The two merge orders differ only where headers share addresses or an empty one lies lowest.
TEST(ElfPlacement, TheMergeOrderDecidesSharedBytesAndTheStart) {
    const std::vector<ElfLoadPiece> pieces = {{0x200, 0x1000, 0x100, 0, "", 0x200},
                                              {0x100, 0x2000, 0x180, 1, "", 0x100},
                                              {0x50, 0x3000, 0, 2, "", 0x50}};
    const ElfPlacement window = PlaceElfPieces(pieces, ElfMergeOrder::Address);
    EXPECT_EQ(window.start, 0x50u);
    EXPECT_EQ(window.end, 0x300u);
    ASSERT_EQ(window.pieces.size(), 2u); // header 1 first, header 0 over its tail
    EXPECT_EQ(window.pieces[0].header, 1);
    EXPECT_EQ(window.pieces[0].size, 0x100u);
    EXPECT_EQ(window.pieces[1].header, 0);
    const ElfPlacement image = PlaceElfPieces(pieces, ElfMergeOrder::Header);
    EXPECT_EQ(image.start, 0x100u);
    ASSERT_EQ(image.pieces.size(), 2u); // header 1 over header 0's head
    EXPECT_EQ(image.pieces[0].header, 1);
    EXPECT_EQ(image.pieces[0].size, 0x180u);
    EXPECT_EQ(image.pieces[1].header, 0);
    EXPECT_EQ(image.pieces[1].address, 0x280u);
    EXPECT_EQ(image.pieces[1].offset, 0x1080u);
}

} // namespace
