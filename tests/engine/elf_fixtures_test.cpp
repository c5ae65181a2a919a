// Real firmware images (tests/data/elf, made by build.sh there) against binutils as the oracle:
// the facts and the table against readelf, Multiple files against dd, merged images against
// objcopy, and HEX output read back by objcopy against the BIN output.
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/segment_table.h"
#include "formats/bin/bin_image.h"
#include "formats/elf/elf_file.h"
#include "formats/elf/elf_image.h"
#include "formats/hex/hex_image.h"

#include "no_stop.h"
#include "test_files.h"
#include "windows_skips.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using testfiles::Bytes;
using testfiles::ReadFile;
using testfiles::TempDir;

// Converts each firmware image into a temporary directory and compares the result with what
// binutils or dd make of the same file. Elf2Bin and Elf2Hex are called with 0 for one numbered
// file per segment and with 1 for a single merged file, while WriteLoadImage builds the merged
// image from ReadElfParts and MergeElfParts directly. ReadTable supplies the offsets, lengths and
// places by which segments are found in the ELF file or in objcopy's image. HEX files are turned
// into plain bytes by HexBytes before they are compared, so the way data is split into records
// does not matter.
std::string Fixture(const std::string& name) {
    return std::string(ELF_TEST_DATA) + "/" + name;
}

// The All In One image at load addresses, as elf2bin and elf2hex --load-address write it.
ResultCode WriteLoadImage(const std::string& elf, const std::string& dest, bool hex) {
    FILE* source = std::fopen(elf.c_str(), "rb");
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    // Fills both `facts` and `parts`; the merge below needs the two together, so this has to
    // succeed first.
    ResultCode code = ReadElfParts(source, ElfImagePlacement::LoadAddresses, facts, parts, kNoStop);
    std::fclose(source);
    if (code != CONV_OK)
        return code;
    const MemoryImage image = MergeElfParts(std::move(parts), facts);
    // The destination is opened only after the read has succeeded, so a refused source leaves no
    // output file behind.
    FILE* out = std::fopen(dest.c_str(), "wb");
    // The 0xFF fill matches the --gap-fill 0xff given to objcopy; with another value the images
    // would differ in each gap.
    code = hex ? WriteHexImage(image, out, {MAX_HEX_RECORD_DATA, false}, kNoStop)
               : WriteBinImage(image, out, 0xFF, kNoStop);
    std::fclose(out);
    return code;
}

// Collects standard output only and drops the exit status. A tool that fails to run therefore
// looks like an empty listing, which the callers notice through their row counts or text searches.
std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    // Appends by count, so a partly filled buffer adds only the bytes just read.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// `count` goes in as the capacity of the table and is used by the callers afterwards as the number
// of entries found.
SegmentTable ReadTable(const std::string& path) {
    SegmentTable table;
    table.count = MAX_SEGMENTS;
    FILE* stream = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(ElfReadSegments(stream, table), CONV_OK);
    std::fclose(stream);
    return table;
}

// GoogleTest builds a new fixture object for each test and image, so every run has its own `dir`
// and the fixed file names in it cannot collide.
class Firmware : public testing::TestWithParam<const char*> {
protected:
    std::string Elf() const { return Fixture(GetParam()); }
    // objcopy's image of the file: its loaded sections at their load addresses, gaps 0xFF.
    Bytes ObjcopyBin() const {
        // EXPECT and not ASSERT, because ASSERT_* can only be used in a function that returns
        // void.
        EXPECT_EQ(testfiles::Run("arm-none-eabi-objcopy -O binary --gap-fill 0xff " + Elf() + " " +
                                 (dir / "objcopy.bin")),
                  0);
        return ReadFile(dir / "objcopy.bin");
    }
    TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Images, Firmware,
                         testing::Values("flash-le.elf", "flash-be.elf", "ram-le.elf",
                                         "ram-be.elf"),
                         [](const auto& info) {
                             // Test names may not contain dots or dashes, so "flash-le.elf" is cut
                             // at the dot and becomes "flash_le".
                             std::string name = info.param;
                             return name.substr(0, name.find('.')).replace(name.find('-'), 1, "_");
                         });

TEST_P(Firmware, TableMatchesReadelf) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    const SegmentTable table = ReadTable(Elf());
    std::istringstream listing(Capture("arm-none-eabi-readelf -lW " + Elf()));
    int i = 0;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        std::string type, offset, vaddr, paddr, filesz;
        // Only program-header rows have an offset starting with 0x as their second field; this
        // drops titles, column headings and the section mapping. rfind with position 0 tests for a
        // prefix.
        if (!(fields >> type >> offset >> vaddr >> paddr >> filesz) || offset.rfind("0x", 0) != 0)
            continue;
        // Must stop the test here, since `i` indexes the table's arrays next.
        ASSERT_LT(i, table.count);
        EXPECT_EQ(table.offsets[i], std::stoul(offset, nullptr, 16)) << type;
        EXPECT_EQ(table.addresses[i], std::stoul(vaddr, nullptr, 16)) << type;
        EXPECT_EQ(table.lengths[i], std::stoul(filesz, nullptr, 16)) << type;
        ++i;
    }
    EXPECT_EQ(i, table.count);
    // Guards against a comparison of nothing with nothing: an empty listing and an empty table
    // would otherwise agree.
    EXPECT_GE(i, 2);
}

TEST_P(Firmware, FactsMatchReadelf) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    ElfFileFacts facts;
    FILE* stream = std::fopen(Elf().c_str(), "rb");
    ASSERT_EQ(ElfReadFacts(stream, facts), CONV_OK);
    std::fclose(stream);
    const std::string header = Capture("arm-none-eabi-readelf -hW " + Elf());
    EXPECT_NE(header.find(facts.bigEndian ? "big endian" : "little endian"), std::string::npos);
    // The run of spaces is part of the match, so this depends on readelf's column layout.
    EXPECT_NE(header.find("Machine:                           ARM"), std::string::npos);
    EXPECT_EQ(facts.machine, 40);
    EXPECT_EQ(facts.fileClass, 1); // ELF32

    std::istringstream listing(Capture("arm-none-eabi-readelf -lW " + Elf()));
    size_t i = 0;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        std::string type, offset, vaddr, paddr, filesz, memsz;
        // Reads one column more than the table test, the memory size, which leaves the stream at
        // the flags.
        if (!(fields >> type >> offset >> vaddr >> paddr >> filesz >> memsz) ||
            offset.rfind("0x", 0) != 0)
            continue;
        // The flags are letters up to the alignment: "R E", "RW", "R".
        std::string flagText, word;
        // Flags can be split by blanks, so words are joined until the alignment, which starts with
        // 0x. "R E" arrives as two words, becomes "RE" and gives 4 | 1 = 5.
        while (fields >> word && word.rfind("0x", 0) != 0)
            flagText += word;
        const uint32_t flags = (flagText.find('R') != std::string::npos ? 4 : 0) |
                               (flagText.find('W') != std::string::npos ? 2 : 0) |
                               (flagText.find('E') != std::string::npos ? 1 : 0);
        ASSERT_LT(i, facts.headers.size());
        const ElfProgramHeader& h = facts.headers[i];
        // Only LOAD is matched by name; for other types it is enough that the header is not type
        // 1.
        EXPECT_EQ(h.type == 1, type == "LOAD") << type;
        EXPECT_EQ(h.offset, std::stoul(offset, nullptr, 16)) << type;
        EXPECT_EQ(h.vaddr, std::stoul(vaddr, nullptr, 16)) << type;
        EXPECT_EQ(h.paddr, std::stoul(paddr, nullptr, 16)) << type;
        EXPECT_EQ(h.filesz, std::stoul(filesz, nullptr, 16)) << type;
        EXPECT_EQ(h.memsz, std::stoul(memsz, nullptr, 16)) << type;
        EXPECT_EQ(h.flags, flags) << type;
        ++i;
    }
    EXPECT_EQ(i, facts.headers.size());
}

TEST_P(Firmware, MultipleFilesEqualTheSegmentsCutWithDd) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    const SegmentTable table = ReadTable(Elf());
    ASSERT_EQ(Elf2Bin(Elf(), dir / "fw.bin", 0, kNoStop), CONV_OK);
    for (int i = 0; i < table.count; ++i) {
        const std::string cut = dir / ("dd-" + std::to_string(i));
        // skip_bytes and count_bytes make dd take skip and count as bytes; without them both would
        // be counted in 512-byte blocks.
        ASSERT_EQ(testfiles::Run("dd status=none iflag=skip_bytes,count_bytes if=" + Elf() +
                                 " of=" + cut + " skip=" + std::to_string(table.offsets[i]) +
                                 " count=" + std::to_string(table.lengths[i])),
                  0);
        const Bytes segment = ReadFile(cut);
        // dd ends quietly at the end of the file, so a table entry reaching past it would show up
        // here as a short cut.
        EXPECT_EQ(segment.size(), table.lengths[i]);
        EXPECT_EQ(ReadFile(dir / ("fw-" + std::to_string(i) + ".bin")), segment) << i;
    }
}

// Every loadable header goes where it is loaded: the flash images' data after their code, as
// objcopy places it.
TEST_P(Firmware, AllInOneEqualsObjcopy) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    // With 1 the output has exactly the given name, with no index added.
    ASSERT_EQ(Elf2Bin(Elf(), dir / "all.bin", 1, kNoStop), CONV_OK);
    EXPECT_EQ(ReadFile(dir / "all.bin"), ObjcopyBin());
}

// Each file of Multiple holds its segment's bytes where objcopy's image has them.
TEST_P(Firmware, MultipleFilesLieInObjcopysImageAtTheirLoadAddresses) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    const SegmentTable table = ReadTable(Elf());
    const Bytes theirs = ObjcopyBin();
    uint32_t start = UINT32_MAX; // where objcopy's image starts: the lowest loaded byte
    // Entries without file bytes are left out, because objcopy's image begins at the lowest byte
    // actually loaded and an empty entry could pull the start below it.
    for (int i = 0; i < table.count; ++i)
        start = table.lengths[i] ? std::min(start, table.places[i]) : start;
    ASSERT_EQ(Elf2Bin(Elf(), dir / "fw.bin", 0, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Hex(Elf(), dir / "fw.hex", 0, kNoStop), CONV_OK);
    for (int i = 0; i < table.count; ++i) {
        SCOPED_TRACE(i);
        const std::string index = "-" + std::to_string(i);
        const Bytes bin = ReadFile(dir / ("fw" + index + ".bin"));
        // Keeps the iterators below inside objcopy's image. With a start of 0x08000000, a segment
        // placed at 0x08000064 begins at byte 0x64.
        ASSERT_LE(table.places[i] - start + bin.size(), theirs.size());
        EXPECT_EQ(bin, Bytes(theirs.begin() + (table.places[i] - start),
                             theirs.begin() + (table.places[i] - start + bin.size())));
        MemoryImage hex;
        FILE* stream = std::fopen((dir / ("fw" + index + ".hex")).c_str(), "r");
        ASSERT_EQ(ReadHexImage(stream, hex, kNoStop), CONV_OK);
        std::fclose(stream);
        // A segment is contiguous, so its records must join into one range, and a segment without
        // bytes must give none.
        ASSERT_EQ(hex.ranges().size(), bin.empty() ? 0u : 1u);
        // An empty segment has no range to look at, so ranges()[0] must not be reached.
        if (bin.empty())
            continue;
        EXPECT_EQ(hex.ranges()[0].address, table.places[i]);
        EXPECT_EQ(Bytes(hex.ranges()[0].bytes.begin(), hex.ranges()[0].bytes.end()), bin);
    }
}

TEST_P(Firmware, LoadAddressAllInOneEqualsObjcopy) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    // Same oracle as for Elf2Bin's merged file, but here the load-address placement is requested
    // explicitly.
    ASSERT_EQ(WriteLoadImage(Elf(), dir / "load.bin", false), CONV_OK);
    ASSERT_EQ(testfiles::Run("arm-none-eabi-objcopy -O binary --gap-fill 0xff " + Elf() + " " +
                             (dir / "objcopy.bin")),
              0);
    EXPECT_EQ(ReadFile(dir / "load.bin"), ReadFile(dir / "objcopy.bin"));
}

// Reads a HEX file back into a binary image with objcopy.
Bytes HexBytes(const std::string& hex, const std::string& scratch) {
    // A binary image starts at its lowest address and does not record it, so equal results prove
    // equal data and spacing but not equal position. The tests against objcopy's HEX check the
    // start separately.
    EXPECT_EQ(testfiles::Run("arm-none-eabi-objcopy -I ihex -O binary --gap-fill 0xff " + hex +
                             " " + scratch),
              0);
    return ReadFile(scratch);
}

TEST_P(Firmware, HexReadBackEqualsBin) {
    SKIP_ON_WINDOWS("its oracle is binutils' objcopy, a Linux program");
    const SegmentTable table = ReadTable(Elf());
    ASSERT_EQ(Elf2Hex(Elf(), dir / "fw.hex", 0, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Bin(Elf(), dir / "fw.bin", 0, kNoStop), CONV_OK);
    for (int i = 0; i < table.count; ++i) {
        const std::string index = "-" + std::to_string(i);
        // back.bin is overwritten on each pass, which is fine because its contents are returned
        // before the next one.
        EXPECT_EQ(HexBytes(dir / ("fw" + index + ".hex"), dir / "back.bin"),
                  ReadFile(dir / ("fw" + index + ".bin")))
            << i;
    }
    ASSERT_EQ(Elf2Hex(Elf(), dir / "all.hex", 1, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Bin(Elf(), dir / "all.bin", 1, kNoStop), CONV_OK);
    // In the merged files the gaps count too: objcopy fills those of the HEX file with 0xFF, and
    // the BIN output must hold the same.
    EXPECT_EQ(HexBytes(dir / "all.hex", dir / "back.bin"), ReadFile(dir / "all.bin"));
}

TEST_P(Firmware, AllInOneHexHoldsTheDataOfObjcopysHex) {
    SKIP_ON_WINDOWS("its oracle is binutils' objcopy, a Linux program");
    ASSERT_EQ(Elf2Hex(Elf(), dir / "all.hex", 1, kNoStop), CONV_OK);
    ASSERT_EQ(
        testfiles::Run("arm-none-eabi-objcopy -O ihex " + Elf() + " " + (dir / "objcopy.hex")), 0);
    EXPECT_EQ(HexBytes(dir / "all.hex", dir / "ours.bin"),
              HexBytes(dir / "objcopy.hex", dir / "theirs.bin"));
    // 15 characters are one record with two data bytes, such as ":020000040800F2", which sets the
    // upper 16 bits of the address. This ties down the position that HexBytes loses.
    EXPECT_EQ(testfiles::ReadText(dir / "all.hex").substr(0, 15),
              testfiles::ReadText(dir / "objcopy.hex").substr(0, 15));
}

TEST_P(Firmware, LoadAddressHexHoldsTheDataOfObjcopysHex) {
    SKIP_ON_WINDOWS("its oracles are binutils and dd, Linux programs");
    ASSERT_EQ(WriteLoadImage(Elf(), dir / "load.hex", true), CONV_OK);
    ASSERT_EQ(
        testfiles::Run("arm-none-eabi-objcopy -O ihex " + Elf() + " " + (dir / "objcopy.hex")), 0);
    const Bytes ours = HexBytes(dir / "load.hex", dir / "ours.bin");
    // Two empty images would compare equal, so the result must first be shown to hold data.
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(ours, HexBytes(dir / "objcopy.hex", dir / "theirs.bin"));
    // Both start at the same address.
    EXPECT_EQ(testfiles::ReadText(dir / "load.hex").substr(0, 15),
              testfiles::ReadText(dir / "objcopy.hex").substr(0, 15));
}

// Only the flash images are used, as their data has a load address that differs from its run
// address.
TEST(FirmwareData, IsPlacedAtItsLoadAddressNotItsRunAddress) {
    // Each string is the start of the first data record: ":10006400" means 16 bytes at offset
    // 0x0064 of type 00, so the data lies at 0x08000064.
    for (const auto& [name, record] :
         {std::pair{"flash-le.elf", ":10006400"}, std::pair{"flash-be.elf", ":10008C00"}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_EQ(Elf2Hex(Fixture(name), dir / "fw.hex", 0, kNoStop), CONV_OK);
        // The data segment (the second) runs at 0x20000000 but is stored in flash after the code.
        const std::string data = testfiles::ReadText(dir / "fw-1.hex");
        // 26 characters are the 15 of the address record, its CR and LF, and the 9 of the data
        // record's start. The address record gives 0x0800 as the upper half; a file placed by run
        // address would have 0x2000 there.
        EXPECT_EQ(data.substr(0, 26), std::string(":020000040800F2\r\n") + record);
        // The table still shows where it runs.
        EXPECT_EQ(ReadTable(Fixture(name)).addresses[1], 0x20000000u);
    }
}

} // namespace
