// ELF/AXF to BIN: file naming, Multiple and All In One images, failures, stop.
#include "conversions/elf_source.h"
#include "conversions/elf_to_bin.h"

#include "elf_builder.h"
#include "no_stop.h"
#include "stream_helpers.h"
#include "windows_skips.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace elftest;
using testfiles::ReadFile;
using testfiles::TempDir;
namespace fs = std::filesystem;

// The number goes before the extension if the name ends in it, in upper or lower case, and at the
// end otherwise. A name that is nothing but ".bin" counts as having no extension and becomes
// ".bin-1". With one entry or none the name stays as given.
TEST(ElfToBin, SegmentFileNames) {
    struct Case {
        const char* dest;
        int count;
        int index;
        const char* name;
    } cases[] = {
        {"/out/fw.bin", 3, 0, "/out/fw-0.bin"},
        {"/out/fw.bin", 3, 2, "/out/fw-2.bin"},
        {"fw.BIN", 3, 1, "fw-1.BIN"},
        {"fw.img", 3, 0, "fw.img-0"},
        {"fw", 3, 0, "fw-0"},
        {"fw.bin", 1, 0, "fw.bin"},
        {"fw.bin", 0, 0, "fw.bin"},
        {".bin", 2, 1, ".bin-1"},
        {"bin", 2, 0, "bin-0"},
        {"a.bin", 16, 15, "a-15.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentFileName(c.dest, c.count, c.index, ".bin"), c.name) << c.dest;
    // The extension is matched without regard to case, but the spelling in the name is kept.
    EXPECT_EQ(SegmentFileName("fw.Hex", 2, 1, ".hex"), "fw-1.Hex");
}

// --name-by-address and --split: the address after the stem of the file's name, whatever its
// extension; a dot in a folder's name or a name that is only an extension has none.
TEST(ElfToBin, AddressFileNames) {
    struct Case {
        const char* dest;
        uint64_t address;
        const char* name;
    } cases[] = {
        {"fw.bin", 0x100010C0, "fw-0x100010C0.bin"},
        {"/out/fw.BIN", 0, "/out/fw-0x00000000.BIN"},
        {"fw.img", 0x08000000, "fw-0x08000000.img"},
        {"fw", 0xAB, "fw-0x000000AB"},
        {"build.v2/fw", 0x20000000, "build.v2/fw-0x20000000"},
        {"build.v2\\fw", 0x20000000, "build.v2\\fw-0x20000000"},
        {"out/.bin", 0x10, "out/.bin-0x00000010"},
        {"app.elf.bin", 0x1000, "app.elf-0x00001000.bin"},
        {"fw.bin", 0x100000000, "fw-0x100000000.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressFileName(c.dest, c.address), c.name) << c.dest;
}

// The list the requests check and the jobs write: numbered names only for two or more entries
// in Multiple mode.
TEST(ElfToBin, OutputFileNames) {
    using Names = std::vector<std::string>;
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(OutputFileNames("fw.bin", 3, 0, ".bin"), (Names{"fw-0.bin", "fw-1.bin", "fw-2.bin"}));
    EXPECT_EQ(OutputFileNames("fw.hex", 2, 0, ".hex"), (Names{"fw-0.hex", "fw-1.hex"}));
    // The third argument selects All In One when it is 1: even three entries then go to one file
    // under the plain name.
    EXPECT_EQ(OutputFileNames("fw.bin", 3, 1, ".bin"), Names{"fw.bin"});
    EXPECT_EQ(OutputFileNames("fw.bin", 1, 0, ".bin"), Names{"fw.bin"});
    // An empty table still lists one name, so the caller always has a destination to check.
    EXPECT_EQ(OutputFileNames("fw.bin", 0, 0, ".bin"), Names{"fw.bin"});
}

// The job writes the files the list names, through the opener it is given.
TEST(ElfToBin, OpensTheListedNamesThroughItsOpener) {
    TempDir dir;
    const std::string source = dir / "fw.elf";
    testfiles::WriteFile(
        source, BuildElf({Segment(0x08000000, Pattern(4, 1)), Segment(0x08000100, Pattern(2, 9))}));
    std::vector<std::string> opened;
    // Records each name and then really opens the file, so the conversion runs to its end as it
    // would with the plain opener.
    const DestinationOpener open = [&](const std::string& name, const char* mode) {
        opened.push_back(name);
        return OpenPlainDestination(name, mode);
    };
    const std::string dest = dir / "fw.bin";
    ASSERT_EQ(Elf2Bin(source, dest, 0, kNoStop, open), CONV_OK);
    EXPECT_EQ(opened, OutputFileNames(dest, 2, 0, ".bin"));
    // Without this the names from the Multiple run would still be in the list compared below.
    opened.clear();
    ASSERT_EQ(Elf2Bin(source, dest, 1, kNoStop, open), CONV_OK);
    EXPECT_EQ(opened, OutputFileNames(dest, 2, 1, ".bin"));
}

// A merged image: each part's bytes at its offset, 0xFF in the gaps.
Bytes Image(std::initializer_list<std::pair<size_t, Bytes>> parts) {
    Bytes image;
    for (const auto& [at, bytes] : parts) {
        // Only ever grows the image, so parts may come in any order or overlap, with later ones
        // overwriting earlier ones. A single part of 4 bytes at 0x10 gives 0x14 bytes, the first
        // 16 of them 0xFF.
        image.resize(std::max(image.size(), at + bytes.size()), 0xFF);
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<ptrdiff_t>(at));
    }
    return image;
}

class ElfToBinFiles : public testing::Test {
protected:
    // Every call writes the same in.elf, so a second call replaces the first source. Convert one
    // before building the next.
    std::string Source(const ElfSpec& spec) {
        testfiles::WriteFile(dir / "in.elf", BuildElf(spec));
        return dir / "in.elf";
    }
    Bytes Out(const std::string& name) { return ReadFile(dir / name); }
    bool Exists(const std::string& name) { return fs::exists(dir / name); }
    TempDir dir;
};

// Three headers in program-header order 0x2000, empty, 0x1000.
ElfSpec ThreeHeaders() {
    return {{0x2000, Pattern(0x40, 1)}, {0, {}, PT_GNU_STACK}, {0x1000, Pattern(5, 7)}};
}

// The table a request checks is the table its job writes: a source replaced on disk in between
// (a build renaming a new image into place) changes neither the names nor the bytes.
TEST_F(ElfToBinFiles, TheJobWritesTheReadingTheRequestChecked) {
    SKIP_ON_WINDOWS("a file open for reading can't be renamed over there");
    const std::string path = dir / "fw.elf";
    testfiles::WriteFile(path, BuildElf(ThreeHeaders()));
    // The source is read here, and the object is passed to the job later instead of its path, so
    // both work from one reading.
    ElfSource source(path);
    ASSERT_EQ(source.result(), CONV_OK);
    ASSERT_EQ(OutputFileNames(dir / "fw.bin", source.segments().count, 0, ".bin").size(), 3u);
    testfiles::WriteFile(dir / "new.elf", BuildElf({{0x100, Pattern(9, 0x70)}}));
    // A rename puts another file under the path but leaves the one already open intact. Writing
    // into fw.elf directly would have changed the very bytes the source still has to copy.
    fs::rename(dir / "new.elf", path);
    ASSERT_EQ(Elf2Bin(source, dir / "fw.bin", 0, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw-0.bin"), Pattern(0x40, 1));
    EXPECT_EQ(Out("fw-2.bin"), Pattern(5, 7));
    // The replacement has a single segment and would have been written as plain fw.bin, so its
    // absence shows that the old table was used.
    EXPECT_FALSE(Exists("fw.bin"));
}

TEST_F(ElfToBinFiles, MultipleWritesOneFilePerHeaderInHeaderOrder) {
    ASSERT_EQ(Elf2Bin(Source(ThreeHeaders()), dir / "fw.bin", 0, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw-0.bin"), Pattern(0x40, 1));
    // A header without bytes still gets its file. That keeps the number in a name equal to the
    // header's index: the third header is fw-2.bin, not fw-1.bin.
    EXPECT_TRUE(Exists("fw-1.bin"));
    EXPECT_EQ(Out("fw-1.bin"), Bytes{});
    EXPECT_EQ(Out("fw-2.bin"), Pattern(5, 7));
    EXPECT_FALSE(Exists("fw.bin"));
}

TEST_F(ElfToBinFiles, MultipleCopiesLargeSegmentsAcrossBlocks) {
    // 3 * 65536 + 17 is 196625 bytes: several full 64 KiB blocks and a short rest, so a copy in
    // blocks of that size must also get its last, partial one right.
    const Bytes big = Pattern(3 * 65536 + 17, 3);
    ASSERT_EQ(Elf2Bin(Source({{0x08000000, big}}), dir / "fw.bin", 0, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw.bin"), big); // one header: the name as given
}

// Nothing to convert is no success: no program headers at all (an object file not linked, or an
// executable without them). The load-address image says the same (elf_load_image_test).
TEST_F(ElfToBinFiles, NoProgramSegmentIsAnErrorAndCreatesNothing) {
    Bytes object = BuildElf({});
    // e_type follows the 16 identification bytes. BuildElf wrote it as 2 in little-endian order,
    // so changing the low byte alone makes it 1.
    object[16] = 1; // e_type ET_REL
    testfiles::WriteFile(dir / "x.o", object);
    // An empty spec still gives a complete 52-byte header with a program-header count of 0, so the
    // file is refused for having no segments and not for being malformed.
    testfiles::WriteFile(dir / "none.elf", BuildElf({}));
    const struct {
        std::string source;
        const char* reason;
    } cases[] = {
        {dir / "none.elf", "no program headers"},
        {dir / "x.o", "no program headers: an object file, link it first"},
    };
    for (const auto& c : cases) {
        for (int allInOne : {0, 1}) {
            SCOPED_TRACE(c.source + " " + c.reason);
            ResultDetail detail;
            EXPECT_EQ(
                Elf2Bin(c.source, dir / "fw.bin", allInOne, kNoStop, OpenPlainDestination, &detail),
                CONV_ERR_NO_SEGMENT);
            EXPECT_EQ(detail.reason, c.reason);
            // -1 means that no particular header is at fault.
            EXPECT_EQ(detail.header, -1);
            // The refusal has to come before the destination is opened, or an empty file would be
            // left behind.
            EXPECT_FALSE(Exists("fw.bin"));
        }
    }
}

TEST_F(ElfToBinFiles, AllInOneFillsGapsWithFF) {
    // The higher segment comes first in the header table, so the merge has to order by address.
    // The image runs from 0x08000000 to 0x08000210, with a gap from offset 0x100 to 0x200.
    const ElfSpec spec{{0x08000200, Pattern(0x10, 0x50)}, {0x08000000, Pattern(0x100, 0)}};
    ASSERT_EQ(Elf2Bin(Source(spec), dir / "fw.bin", 1, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw.bin"), Image({{0, Pattern(0x100, 0)}, {0x200, Pattern(0x10, 0x50)}}));
}

TEST_F(ElfToBinFiles, AllInOnePlacesOverlappingSegmentsAtTheirAddresses) {
    // A: 0x1000..0x1100; B inside A; C overlaps A's end and reaches further; D shares A's start.
    const ElfSpec spec{{0x1000, Bytes(0x100, 0xAA)},
                       {0x1080, Bytes(0x20, 0xBB)},
                       {0x10F0, Bytes(0x40, 0xCC)},
                       {0x1000, Bytes(0x8, 0xDD)},
                       {0x1200, Bytes(0x4, 0xEE)}};
    ASSERT_EQ(Elf2Bin(Source(spec), dir / "fw.bin", 1, kNoStop), CONV_OK);
    // Sorted order is A, D, B, C, E (the exchange sort leaves A before D): each entry wins the
    // bytes it shares with the entries before it.
    Bytes expected(0x100, 0xAA);
    // Offsets here are addresses less 0x1000. D covers the first 8 bytes of A, and B covers 0x80
    // to 0xA0.
    std::fill(expected.begin(), expected.begin() + 8, 0xDD);
    std::fill(expected.begin() + 0x80, expected.begin() + 0xA0, 0xBB);
    // Cuts off the last 16 bytes of A, so that the next resize fills from 0xF0 with C's 0x40 bytes
    // up to 0x130. The 0xFF gap then reaches to 0x200, where E adds its 4 bytes.
    expected.resize(0xF0);
    expected.resize(0x130, 0xCC);
    expected.resize(0x200, 0xFF);
    expected.resize(0x204, 0xEE);
    EXPECT_EQ(Out("fw.bin"), expected);
}

TEST_F(ElfToBinFiles, AllInOneStartsAtAnEmptyLowestEntry) {
    // The note has no bytes and isn't loadable, yet its address counts: the image starts at
    // 0x0FF0, which puts 16 bytes of 0xFF before the data at 0x1000.
    const ElfSpec spec{{0x1000, Pattern(4, 1)}, {0x0FF0, {}, PT_NOTE}};
    ASSERT_EQ(Elf2Bin(Source(spec), dir / "fw.bin", 1, kNoStop), CONV_OK);
    EXPECT_EQ(Out("fw.bin"), Image({{0x10, Pattern(4, 1)}}));
}

TEST_F(ElfToBinFiles, AllInOneOfEmptyEntriesIsAnEmptyFile) {
    const ElfSpec spec{{0x1000, {}}, {0x2000, {}}};
    // Headers that are all empty count as success and create a file, unlike a source without
    // program headers, which is refused.
    ASSERT_EQ(Elf2Bin(Source(spec), dir / "fw.bin", 1, kNoStop), CONV_OK);
    EXPECT_TRUE(Exists("fw.bin"));
    EXPECT_EQ(Out("fw.bin"), Bytes{});
}

// The limit is 0x8000000 bytes, 128 MiB, measured from the lowest address to the highest end. A
// byte at 0 and another at 0x8000000 make 0x8000001, one too many. The case past 4 GiB ends at
// 0x100000010, which 32-bit arithmetic would wrap to 0x10.
TEST_F(ElfToBinFiles, AllInOneSizeLimit) {
    struct Case {
        const char* name;
        ElfSpec spec;
        ResultCode code;
    } cases[] = {
        // A stack marker at address 0 starts the image 128 MiB below the code.
        {"empty entry at 0",
         {{0, {}, PT_GNU_STACK}, {0x08000000, Pattern(4, 0)}},
         CONV_ERR_ELF_TOO_BIG},
        {"one byte over", {{0, {1}}, {0x8000000, {2}}}, CONV_ERR_ELF_TOO_BIG},
        {"past 4 GiB", {{0x10, {1}}, {0xFFFFFFF0, Pattern(0x20, 0)}}, CONV_ERR_ELF_TOO_BIG},
        // The size runs to the highest end of any entry, not the end of the last one sorted.
        {"overlapped entry reaches furthest",
         {{0, {1}, PT_LOAD, 0x8000001}, {0x10, {2}}},
         CONV_ERR_ELF_TOO_BIG},
        {"overlap inside the limit", {{0, Bytes(16)}, {8, {3}}}, CONV_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case may have left, so that the existence check speaks for this
        // case alone.
        fs::remove(dir / "fw.bin");
        // The size is judged from the header fields before any bytes are copied: the entry that
        // claims 0x8000001 bytes but stores one is reported as too big, not as running past the
        // end of the file.
        EXPECT_EQ(Elf2Bin(Source(c.spec), dir / "fw.bin", 1, kNoStop), c.code);
        EXPECT_EQ(Exists("fw.bin"), c.code == CONV_OK);
    }
}

TEST(ElfToBin, MergedImageSize) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> entries; // address, length
        uint64_t size;
    } const cases[] = {
        {"no entries", {}, 0},
        {"only empty entries", {{0x1000, 0}, {0x2000, 0}}, 0},
        {"gap between two, unsorted", {{0x08000200, 0x10}, {0x08000000, 0x100}}, 0x210},
        {"empty lowest entry starts the image", {{0, 0}, {0x08000000, 4}}, 0x08000004},
        {"empty highest entry adds nothing", {{0x100, 4}, {0x900, 0}}, 4},
        {"furthest end, not the last start", {{0, 0x8000001}, {0x10, 1}}, 0x8000001},
        {"past 4 GiB without wrap-around", {{0x10, 1}, {0xFFFFFFF0, 0x20}}, 0x100000000},
    };
    for (const Case& c : cases) {
        SegmentTable table;
        for (const auto& [address, length] : c.entries) {
            table.addresses[table.count] = address;
            table.places[table.count] = address;
            table.lengths[table.count++] = length;
        }
        EXPECT_EQ(MergedImageSize(table), c.size) << c.name;
    }
}

TEST_F(ElfToBinFiles, AllInOneOfExactlyTheLimit) {
    // The last byte lies at 0x7FFFFFF, so the image is exactly 0x8000000 bytes long, the largest
    // size accepted.
    ASSERT_EQ(Elf2Bin(Source({{0x7FFFFFF, {0xBB}}, {0, {0xAA}}}), dir / "fw.bin", 1, kNoStop),
              CONV_OK);
    ASSERT_EQ(fs::file_size(dir / "fw.bin"), MAX_ELF_IMAGE_SIZE);
    FILE* image = std::fopen((dir / "fw.bin").c_str(), "rb");
    uint8_t head[2], tail[2];
    // Two bytes from each end are enough to check the placement without loading 128 MiB. The inner
    // byte of each pair belongs to the gap and must be 0xFF.
    std::fread(head, 1, 2, image);
    fseeko(image, -2, SEEK_END);
    std::fread(tail, 1, 2, image);
    std::fclose(image);
    EXPECT_EQ(head[0], 0xAA);
    EXPECT_EQ(head[1], 0xFF);
    EXPECT_EQ(tail[0], 0xFF);
    EXPECT_EQ(tail[1], 0xBB);
}

TEST_F(ElfToBinFiles, BigEndianFileGivesTheSameUnswappedBytes) {
    const std::string le = Source(ThreeHeaders());
    ASSERT_EQ(Elf2Bin(le, dir / "le.bin", 0, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Bin(le, dir / "le.all", 1, kNoStop), CONV_OK);
    // Writes over the little-endian in.elf, which is why both conversions of that file are
    // finished by now.
    const std::string be = Source(BigEndianTwin(ThreeHeaders()));
    ASSERT_EQ(Elf2Bin(be, dir / "be.bin", 0, kNoStop), CONV_OK);
    ASSERT_EQ(Elf2Bin(be, dir / "be.all", 1, kNoStop), CONV_OK);
    for (const char* index : {"-0", "-1", "-2"})
        EXPECT_EQ(Out(std::string("be") + index + ".bin"), Out(std::string("le") + index + ".bin"));
    EXPECT_EQ(Out("be.all"), Out("le.all"));
    // Comparing the outputs with each other would not show an error common to both, so one is also
    // checked against the known contents.
    EXPECT_EQ(Out("be-0.bin"), Pattern(0x40, 1));
}

TEST_F(ElfToBinFiles, SegmentPastTheEndOfTheFileKeepsTheBytesThatExist) {
    // The last segment claims 0x30 bytes; only 0x10 follow it in the file.
    const ElfSpec spec{{0x100, Pattern(8, 0)}, {0x200, Pattern(0x10, 0x40), PT_LOAD, 0x30}};
    // Multiple writes the numbered files and All In One writes fw.bin, so the results of both
    // passes can be checked together after the loop.
    for (int allInOne : {0, 1}) {
        SCOPED_TRACE(allInOne);
        ResultDetail detail;
        EXPECT_EQ(
            Elf2Bin(Source(spec), dir / "fw.bin", allInOne, kNoStop, OpenPlainDestination, &detail),
            CONV_ERR_ELF_INVALID);
        EXPECT_EQ(detail.header, 1);
        EXPECT_EQ(detail.reason, "segment bytes past the end of the file");
    }
    EXPECT_EQ(Out("fw-0.bin"), Pattern(8, 0));
    EXPECT_EQ(Out("fw-1.bin"), Pattern(0x10, 0x40));
    // The bytes present are kept at their offset, 0x200 - 0x100, and the 0x20 missing ones are not
    // padded: the image ends where the data does.
    EXPECT_EQ(Out("fw.bin"), Image({{0, Pattern(8, 0)}, {0x100, Pattern(0x10, 0x40)}}));
}

TEST_F(ElfToBinFiles, Failures) {
    SKIP_ON_WINDOWS("a folder can't be opened as a stream there");
    const std::string source = Source(ThreeHeaders());
    EXPECT_EQ(Elf2Bin(dir / "missing.elf", dir / "fw.bin", 0, kNoStop), CONV_ERR_OPEN_SOURCE);
    EXPECT_EQ(Elf2Bin(source, dir / "no/such/fw.bin", 1, kNoStop), CONV_ERR_CREATE_DEST);
    // A folder can be opened for reading like a file and fails only at the first read, hence a
    // read error and not an open error.
    EXPECT_EQ(Elf2Bin(dir.path().string(), dir / "fw.bin", 0, kNoStop), CONV_ERR_READ_SOURCE);

    testfiles::WriteText(dir / "text.elf", "not an ELF file at all, just some text to read here");
    EXPECT_EQ(Elf2Bin(dir / "text.elf", dir / "bad.bin", 1, kNoStop), CONV_ERR_ELF_INVALID);
    EXPECT_FALSE(Exists("bad.bin"));

    // The second file can't be created: the first stays complete, no third is made.
    fs::create_directory(dir / "fw-1.bin");
    EXPECT_EQ(Elf2Bin(source, dir / "fw.bin", 0, kNoStop), CONV_ERR_CREATE_DEST);
    EXPECT_EQ(Out("fw-0.bin"), Pattern(0x40, 1));
    EXPECT_FALSE(Exists("fw-2.bin"));
}

// /dev/full opens normally and refuses the data. The 100 bytes may sit in the stream's buffer
// until it is flushed, so a failure at that point has to be reported too. The single segment keeps
// the device's name unnumbered in Multiple mode.
TEST_F(ElfToBinFiles, WriteFailureIsReported) {
    SKIP_ON_WINDOWS("it writes to /dev/full");
    const std::string source = Source({{0x1000, Pattern(100, 0)}});
    EXPECT_EQ(Elf2Bin(source, "/dev/full", 0, kNoStop), CONV_ERR_WRITE_DEST);
    EXPECT_EQ(Elf2Bin(source, "/dev/full", 1, kNoStop), CONV_ERR_WRITE_DEST);
}

// The arguments after the two streams are the length and then the source offset: the first copy
// takes 0x80 bytes from 0x10.
TEST(ElfCopySegment, ReadErrorAndMissingStreams) {
    SKIP_ON_WINDOWS("it needs fopencookie or a named pipe");
    FailingSource source(Pattern(0x100, 0));
    FILE* sink = std::tmpfile();
    EXPECT_EQ(ElfCopySegment(source.get(), sink, 0x80, 0x10, kNoStop), CONV_OK);
    // Asks for 0x200 bytes where the source gives 0x100 and then fails, so half is written before
    // the error is returned.
    EXPECT_EQ(ElfCopySegment(source.get(), sink, 0x200, 0, kNoStop), CONV_ERR_READ_SOURCE);
    // A missing stream is refused before anything is copied; the final position of the sink
    // confirms that these two calls added nothing.
    EXPECT_EQ(ElfCopySegment(nullptr, sink, 1, 0, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(ElfCopySegment(source.get(), nullptr, 1, 0, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(ftello(sink), 0x80 + 0x100); // the readable bytes of the failed copy are kept
    std::fclose(sink);
}

// The copy never clears the flag it is given: a request made before it copies nothing.
TEST(ElfCopySegment, StopBeforeTheCopyCopiesNothing) {
    const Bytes data = Pattern(70000, 0);
    TempDir dir;
    testfiles::WriteFile(dir / "src", data);
    FILE* source = std::fopen((dir / "src").c_str(), "rb");
    FILE* sink = std::tmpfile();
    // Being const, the flag can only be read by the copy, so a caller's stop request outlives the
    // call.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(ElfCopySegment(source, sink, 70000, 0, stop), CONV_ERR_STOPPED);
    // The stream position also counts bytes that are still buffered, so 0 means that nothing was
    // handed to the sink at all.
    EXPECT_EQ(ftello(sink), 0);
    std::fclose(source);
    std::fclose(sink);
}

TEST_F(ElfToBinFiles, StopDuringACopy) {
    SKIP_ON_WINDOWS("it needs fopencookie or a named pipe");
    // 8 MiB is far more than a pipe holds by default, so the writer has to wait for the reader and
    // can't finish before the stop is raised at 65536 bytes.
    const Bytes big = Pattern(8 << 20, 5);
    const std::string source = Source({{0x08000000, big}});
    std::atomic<bool> stop{false};
    StoppingReader reader(dir / "pipe.bin", 65536, stop);
    EXPECT_EQ(Elf2Bin(source, reader.path(), 0, stop), CONV_ERR_STOPPED);
    // Called only after the conversion has returned, when no more bytes will be written to the
    // pipe.
    const Bytes& written = reader.Finish();
    EXPECT_GE(written.size(), 65536u);
    // A lower and an upper bound instead of an exact size: how much follows the stop depends on
    // timing. What did arrive must be an unbroken beginning of the data.
    EXPECT_LT(written.size(), big.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), big.begin()));
}

TEST_F(ElfToBinFiles, StopDuringAllInOne) {
    SKIP_ON_WINDOWS("it needs fopencookie or a named pipe");
    // The stop comes during the second segment, after the gap before it has been filled.
    const Bytes head = Pattern(0x10, 1);
    const Bytes big = Pattern(8 << 20, 5);
    const std::string source = Source({{0x08000000, head}, {0x08001000, big}});
    // Builds the whole image the conversion would have written: 0x10 bytes of the first segment,
    // 0xFF up to 0x1000, then the second segment.
    Bytes image = head;
    image.resize(0x1000, 0xFF);
    image.insert(image.end(), big.begin(), big.end());
    std::atomic<bool> stop{false};
    // 0x1000 + 65536 is 69632 bytes, which places the stop 64 KiB into the second segment.
    StoppingReader reader(dir / "pipe.bin", 0x1000 + 65536, stop);
    EXPECT_EQ(Elf2Bin(source, reader.path(), 1, stop), CONV_ERR_STOPPED);
    const Bytes& written = reader.Finish();
    EXPECT_GE(written.size(), 0x1000u + 65536u);
    EXPECT_LT(written.size(), image.size());
    // Comparing from the start also covers the gap, so the fill bytes are checked along with both
    // segments.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), image.begin()));
}

} // namespace
