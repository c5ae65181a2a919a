// The ELF/AXF facts and segment table: header checks, both byte orders, limits, placement at run
// or load addresses, sorting, the info lines.
#include "conversions/info_lines.h"
#include "conversions/segment_table.h"
#include "formats/elf/elf_file.h"

#include "elf_builder.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

namespace {

using namespace elftest;
using testfiles::TempDir;

// Runs `read` on a stream of `file` and returns what it gave with the result.
template <class Outcome, class Read>
Outcome ReadFile(const Bytes& file, Outcome outcome, Read read) {
    // The outcome comes in by value with whatever the caller preset and goes to `read` by
    // reference, so one object carries both the inputs and the results. The result code is stored
    // here, which is why each outcome type needs a `code` member.
    TempDir dir;
    testfiles::WriteFile(dir / "in.elf", file);
    FILE* stream = std::fopen((dir / "in.elf").c_str(), "rb");
    outcome.code = read(stream, outcome);
    std::fclose(stream);
    return outcome;
}

struct ReadOutcome {
    ResultCode code;
    SegmentTable table;
    ResultDetail detail;
};

ReadOutcome ReadTable(const Bytes& file, int capacity = MAX_SEGMENTS) {
    ReadOutcome empty{};
    // The count works both ways: it goes in as the number of entries the table may take and comes
    // back as the number of headers. A failure before the headers are counted leaves the capacity
    // in it.
    empty.table.count = capacity;
    return ReadFile(file, empty, [](FILE* stream, ReadOutcome& outcome) {
        return ElfReadSegments(stream, outcome.table, &outcome.detail);
    });
}

struct FactsOutcome {
    ResultCode code;
    ElfFileFacts facts;
};

FactsOutcome ReadFacts(const Bytes& file) {
    return ReadFile(file, FactsOutcome{}, [](FILE* stream, FactsOutcome& outcome) {
        return ElfReadFacts(stream, outcome.facts);
    });
}

// Three headers of mixed types, addresses not in order, one of them empty.
ElfSpec MixedHeaders(uint8_t encoding) {
    ElfSpec spec;
    spec.encoding = encoding;
    // The first segment names no type and is read back as PT_LOAD. The other two show whether a
    // reader skips headers by type or by size.
    spec.segments = {{0x08000000, Pattern(0x30, 1)},
                     {0, {}, PT_GNU_STACK},
                     {0x20000000, Pattern(0x11, 9), PT_NOTE}};
    return spec;
}

// The parameter is the encoding byte put into the ELF header, and BuildElf lays out the fields to
// match it.
class ByteOrder : public testing::TestWithParam<uint8_t> {};

// 1 is little-endian; every other encoding byte, 2 included, is read as big-endian.
INSTANTIATE_TEST_SUITE_P(Encodings, ByteOrder, testing::Values(1, 2, 0, 3));

TEST_P(ByteOrder, EveryHeaderBecomesAnEntryInFileOrder) {
    const ReadOutcome read = ReadTable(BuildElf(MixedHeaders(GetParam())));
    ASSERT_EQ(read.code, CONV_OK);
    ASSERT_EQ(read.table.count, 3);
    // The segment bytes follow the program-header table directly: 52 + 3 * 32 = 148. The third
    // segment starts 0x30 later, at 196, because the second has no bytes.
    const uint32_t data = kElfHeaderSize + 3 * kProgramHeaderSize;
    EXPECT_EQ(read.table.addresses[0], 0x08000000u);
    EXPECT_EQ(read.table.lengths[0], 0x30u);
    EXPECT_EQ(read.table.offsets[0], data);
    // The empty PT_GNU_STACK header keeps its place: the table filters neither by type nor by
    // length, so a caller has to expect entries of length 0.
    EXPECT_EQ(read.table.addresses[1], 0u);
    EXPECT_EQ(read.table.lengths[1], 0u);
    EXPECT_EQ(read.table.addresses[2], 0x20000000u);
    EXPECT_EQ(read.table.lengths[2], 0x11u);
    EXPECT_EQ(read.table.offsets[2], data + 0x30);
}

TEST_P(ByteOrder, FactsOfTheHeaderAndEveryProgramHeader) {
    ElfSpec spec = MixedHeaders(GetParam());
    // Makes p_paddr differ from p_vaddr, so a reader that mixed up the two would fail. The third
    // segment sets no load address and its p_paddr equals its p_vaddr.
    spec.segments[0].loadAddress = 0x08000100;
    Bytes file = BuildElf(spec);
    const size_t memsz = kElfHeaderSize + 20; // first program header's p_memsz: 0x130
    // The field holds 0x30 and the patch adds 0x100. Little-endian bytes become 30 01 00 00, so
    // index 1 changes; big-endian ones become 00 00 01 30, so index 2 does.
    file[memsz + (GetParam() == 1 ? 1 : 2)] = 0x01;
    const FactsOutcome read = ReadFacts(file);
    ASSERT_EQ(read.code, CONV_OK);
    EXPECT_EQ(read.facts.fileClass, 1);
    EXPECT_EQ(read.facts.bigEndian, GetParam() != 1);
    EXPECT_EQ(read.facts.type, 2);
    EXPECT_EQ(read.facts.machine, 40);
    ASSERT_EQ(read.facts.headers.size(), 3u);
    const uint32_t data = kElfHeaderSize + 3 * kProgramHeaderSize;
    const ElfProgramHeader& code = read.facts.headers[0];
    EXPECT_EQ(code.type, PT_LOAD);
    EXPECT_EQ(code.offset, data);
    EXPECT_EQ(code.vaddr, 0x08000000u);
    EXPECT_EQ(code.paddr, 0x08000100u);
    EXPECT_EQ(code.filesz, 0x30u);
    EXPECT_EQ(code.memsz, 0x130u);
    EXPECT_EQ(code.flags, 5u);
    EXPECT_EQ(read.facts.headers[1].type, PT_GNU_STACK);
    EXPECT_EQ(read.facts.headers[2].type, PT_NOTE);
    EXPECT_EQ(read.facts.headers[2].paddr, 0x20000000u);
    EXPECT_EQ(read.facts.headers[2].offset, data + 0x30);
}

TEST(ElfSegments, UsesVirtualAddressAndFileSize) {
    // p_paddr and p_memsz differ from p_vaddr and p_filesz in the program header below.
    Bytes file = BuildElf({{0x20000000, Pattern(8, 0)}});
    const size_t ph = kElfHeaderSize;
    // p_paddr starts out equal to p_vaddr, stored as 00 00 00 20, so only its first and last bytes
    // need a new value. In p_memsz, 08 00 becomes 08 01.
    file[ph + 12] = 0x64; // p_paddr = 0x08000064 (little-endian)
    file[ph + 15] = 0x08;
    file[ph + 21] = 0x01; // p_memsz = 0x108
    const ReadOutcome read = ReadTable(file);
    ASSERT_EQ(read.code, CONV_OK);
    EXPECT_EQ(read.table.addresses[0], 0x20000000u);
    EXPECT_EQ(read.table.lengths[0], 8u);
}

ElfSpec Headers(int count) {
    ElfSpec spec;
    for (int i = 0; i < count; ++i)
        spec.segments.push_back({static_cast<uint32_t>(0x1000 * (count - i)), Pattern(4, 0)});
    return spec;
}

TEST(ElfSegments, SixteenHeadersFitSeventeenDoNot) {
    const ReadOutcome sixteen = ReadTable(BuildElf(Headers(16)));
    ASSERT_EQ(sixteen.code, CONV_OK);
    EXPECT_EQ(sixteen.table.count, 16);
    // The last header has the lowest address and is still last, so reading keeps file order and
    // sorting is left to SortSegments.
    EXPECT_EQ(sixteen.table.addresses[15], 0x1000u);

    const ReadOutcome seventeen = ReadTable(BuildElf(Headers(17)));
    EXPECT_EQ(seventeen.code, CONV_ERR_TOO_MANY_SEGMENTS);
    // On this error the count stays at the capacity and does not tell how many headers the file
    // has.
    EXPECT_EQ(seventeen.table.count, MAX_SEGMENTS);

    // The limit is the count passed in, not MAX_SEGMENTS: three headers would fit the arrays but
    // are refused for a capacity of 2.
    const ReadOutcome smaller = ReadTable(BuildElf(Headers(3)), 2);
    EXPECT_EQ(smaller.code, CONV_ERR_TOO_MANY_SEGMENTS);
    EXPECT_EQ(smaller.table.count, 2);
}

TEST(ElfSegments, NoProgramHeadersIsAnEmptyTable) {
    const ReadOutcome read = ReadTable(BuildElf({}));
    // An ELF file without program headers reads successfully, so a caller that needs a segment
    // must check the count itself.
    EXPECT_EQ(read.code, CONV_OK);
    EXPECT_EQ(read.table.count, 0);
}

struct BadFile {
    const char* name;
    Bytes file;
    ResultCode code;
    int count; // the table's count afterwards
    // Index of the program header at fault, from 0, or -1 when the fault is not in one of them.
    int header;
    const char* reason;
};

ElfSpec WithEntrySize(uint16_t size) {
    ElfSpec spec = Headers(2);
    spec.phentsize = size;
    return spec;
}

// e_phnum says 5; the file holds one program header.
ElfSpec WithCount(uint16_t count) {
    ElfSpec spec = Headers(1);
    // With a count of 5, entry 0 is read whole, while entry 1 finds just the four data bytes of
    // the segment. The error names header 1, and the count is already 5.
    spec.phnum = count;
    return spec;
}

// Takes a copy, so one good file can serve many cases.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
    // `at` must lie inside the file. The cases use 3 for the last byte of the magic number, 4 for
    // the class and 5 for the byte order.
    bytes[at] = value;
    return bytes;
}

TEST(ElfSegments, RejectsBadFiles) {
    const Bytes good = BuildElf(Headers(2));
    const BadFile cases[] = {
        {"empty", {}, CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1, "shorter than an ELF header"},
        {"four bytes", Cut(good, 4), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "shorter than an ELF header"},
        {"header cut", Cut(good, kElfHeaderSize - 1), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "shorter than an ELF header"},
        {"ELG magic", WithByte(good, 3, 'G'), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "no ELF magic number"},
        {"text file", Bytes(100, 'x'), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "no ELF magic number"},
        {"phentsize 56", BuildElf(WithEntrySize(56)), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "program-header size 56, expected 32"},
        {"phentsize 0", BuildElf(WithEntrySize(0)), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "program-header size 0, expected 32"},
        // A 64-bit class is refused as such, whatever its fields read as in the 32-bit layout.
        {"64-bit class", WithByte(good, 4, 2), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "64-bit class not supported"},
        // Written little-endian with a byte order of 0: read as big-endian, the size is 0x2000.
        {"unknown byte order", WithByte(good, 5, 0), CONV_ERR_ELF_INVALID, MAX_SEGMENTS, -1,
         "unknown byte order 0"},
        // The table is cut inside its second entry: the count is already set.
        {"table cut", Cut(good, kElfHeaderSize + kProgramHeaderSize + 10), CONV_ERR_ELF_INVALID, 2,
         1, "truncated program-header table"},
        {"phnum past the end", BuildElf(WithCount(5)), CONV_ERR_ELF_INVALID, 5, 1,
         "truncated program-header table"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome read = ReadTable(c.file);
        EXPECT_EQ(read.code, c.code);
        EXPECT_EQ(read.table.count, c.count);
        // ELF errors carry no text line, so the line stays 0 and the header index gives the place.
        EXPECT_EQ(read.detail.line, 0u);
        EXPECT_EQ(read.detail.header, c.header);
        EXPECT_EQ(read.detail.reason, c.reason);
    }
    // Index 9 is the "table cut" case; a case inserted before it shifts this number.
    const ReadOutcome cut = ReadTable(cases[9].file);
    EXPECT_EQ(cut.table.addresses[0], 0x2000u); // the entry before the cut is filled
}

TEST(ElfSegments, ReadErrorIsNotAnInvalidFile) {
    SKIP_ON_WINDOWS("a folder can't be opened as a stream there");
    TempDir dir;
    // A short read can mean the end of the file or a failure. Here the stream itself reports an
    // error, which must give the read error and not a complaint about the ELF header.
    FILE* folder = std::fopen(dir.path().string().c_str(), "rb"); // opens, but every read fails
    ASSERT_NE(folder, nullptr);
    SegmentTable table;
    table.count = MAX_SEGMENTS;
    EXPECT_EQ(ElfReadSegments(folder, table), CONV_ERR_READ_SOURCE);
    std::fclose(folder);
}

// Builds a table by hand. Each entry's length is its original index and its offset is 100 plus
// that index, so a test can tell where an entry came from after sorting. There is no bounds check:
// pass at most MAX_SEGMENTS addresses.
SegmentTable Table(std::initializer_list<uint32_t> addresses) {
    SegmentTable table;
    for (uint32_t address : addresses) {
        table.addresses[table.count] = address;
        table.lengths[table.count] = static_cast<uint32_t>(table.count); // marks the entry
        table.offsets[table.count] = static_cast<uint32_t>(100 + table.count);
        ++table.count;
    }
    return table;
}

TEST(ElfSegments, SortIsUnsignedAndMovesWholeEntries) {
    // As a signed number 0x80000000 would be negative and sort first; compared unsigned it goes
    // last, after 0x7FFFFFFF.
    SegmentTable table = Table({0x80000000, 0x7FFFFFFF, 0, 0x08000000});
    SortSegments(table);
    const uint32_t addresses[] = {0, 0x08000000, 0x7FFFFFFF, 0x80000000};
    const uint32_t marks[] = {2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.addresses[i], addresses[i]);
        EXPECT_EQ(table.lengths[i], marks[i]);
        // The offset must travel with its address and length, or the segment would be read from
        // another one's place in the file.
        EXPECT_EQ(table.offsets[i], 100 + marks[i]);
    }
}

TEST(ElfSegments, SortOrderOfEqualAddresses) {
    // (5 first, 5 second, 3) ends as (3, 5 second, 5 first).
    SegmentTable table = Table({5, 5, 3});
    // Entries with equal addresses do not keep their file order, and the marks 1 and 0 below pin
    // that. Changing to a stable sort would fail here.
    SortSegments(table);
    EXPECT_EQ(table.addresses[0], 3u);
    EXPECT_EQ(table.lengths[1], 1u);
    EXPECT_EQ(table.lengths[2], 0u);

    SegmentTable one = Table({9});
    SortSegments(one);
    EXPECT_EQ(one.addresses[0], 9u);
}

TEST(ElfSegments, InfoLines) {
    using Lines = std::array<std::string, 4>;
    // There are always four lines, whatever the count. A line without a segment is numbered from
    // 1, while one with a segment is numbered from 0.
    EXPECT_EQ(ElfInfoLines(Table({})),
              (Lines{"Segment Number = 0", "Segment - 1: Not available",
                     "Segment - 2: Not available", "Segment - 3: Not available"}));
    // Addresses are padded to eight digits and lengths are not. The second length, 0x1, is simply
    // the mark set by Table.
    SegmentTable two = Table({0x08000000, 0x1000});
    two.lengths[0] = 0x1A4;
    EXPECT_EQ(ElfInfoLines(two),
              (Lines{"Segment Number = 2", "Segment - 0: Addr = 0x08000000  Len = 0x1A4",
                     "Segment - 1: Addr = 0x00001000  Len = 0x1", "Segment - 3: Not available"}));
    // The first line counts all five segments, but only the first three get a line, in table
    // order.
    const Lines many = ElfInfoLines(Table({1, 2, 0xFFFFFFFF, 4, 5}));
    EXPECT_EQ(many[0], "Segment Number = 5");
    EXPECT_EQ(many[3], "Segment - 2: Addr = 0xFFFFFFFF  Len = 0x2");
}

} // namespace
