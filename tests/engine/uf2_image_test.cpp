// The UF2 reader's rules and refusals, the writer's blocks field by field (checked by a block
// parser of this test, from the published block layout) and the family IDs.
#include "formats/uf2/uf2_families.h"
#include "formats/uf2/uf2_image.h"
#include "no_stop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRp2040 = 0xE48BFF56, kRp2350ArmS = 0xE48BFF59, kAbsolute = 0xE48BFF57;

// One block as the published layout places it: eight little-endian words, the data from byte 32,
// the final magic at byte 508.
struct ParsedBlock {
    // ParseBlocks fills this struct by position, so the order of these fields must stay that of
    // the words in the block, with the final magic last.
    uint32_t magic0, magic1, flags, address, payload, number, total, family, magicEnd;
    Bytes data;   // the payload's bytes
    Bytes unused; // the rest of the data area, 32 + payload to 508
};

// Builds the value from the highest byte down, independent of the machine's byte order: 55 46 32
// 0A gives 0x0A324655.
uint32_t Word(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

std::vector<ParsedBlock> ParseBlocks(const Bytes& file) {
    // An EXPECT does not stop the function; the loop then takes the whole blocks and leaves out a
    // cut tail.
    EXPECT_EQ(file.size() % 512, 0u);
    std::vector<ParsedBlock> blocks;
    for (size_t at = 0; at + 512 <= file.size(); at += 512) {
        const uint8_t* b = file.data() + at;
        ParsedBlock block{Word(b),
                          Word(b + 4),
                          Word(b + 8),
                          Word(b + 12),
                          Word(b + 16),
                          Word(b + 20),
                          Word(b + 24),
                          Word(b + 28),
                          Word(b + 508),
                          {},
                          {}};
        // The data area is 508 - 32 = 476 bytes. The limit keeps a wrong payload field from
        // carrying the two copies below past the final magic or past the block.
        const size_t payload = std::min<size_t>(block.payload, 476);
        block.data.assign(b + 32, b + 32 + payload);
        block.unused.assign(b + 32 + payload, b + 508);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// The fields of one block a test file is made of; the defaults make a valid block 0 of 1.
struct BlockFields {
    // Designated initializers must name members in the order they are declared, so moving a field
    // here breaks the initializers in Sequence and in the tests below.
    uint32_t address = 0x10000000;
    uint32_t payload = 256;
    uint32_t number = 0;
    uint32_t total = 1;
    uint32_t flags = 0;
    uint32_t family = 0; // the fileSize field, the family with flag 0x2000
    uint8_t fill = 0xA5; // every payload byte
    uint32_t magic0 = 0x0A324655, magic1 = 0x9E5D5157, magicEnd = 0x0AB16F30;
};

// The inverse of Word: the lowest byte goes first, so 0x0A324655 is stored as 55 46 32 0A.
void PutWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes the fields as given, without checking them, so that the refusal tests can build blocks
// with a wrong magic, number, total or payload.
Bytes MakeFile(const std::vector<BlockFields>& blocks) {
    Bytes file;
    for (const BlockFields& f : blocks) {
        // Starts from zeros, so the bytes after a short payload are zero.
        uint8_t block[512] = {};
        const uint32_t words[8] = {f.magic0,  f.magic1, f.flags, f.address,
                                   f.payload, f.number, f.total, f.family};
        for (int i = 0; i < 8; ++i)
            PutWord(block + 4 * i, words[i]);
        // The payload field may claim more than fits. With 477 the field says 477 while 476 bytes
        // are filled, so the final magic stays intact and the payload is the one thing wrong with
        // the block.
        std::memset(block + 32, f.fill, std::min<uint32_t>(f.payload, 476));
        PutWord(block + 508, f.magicEnd);
        file.insert(file.end(), block, block + 512);
    }
    return file;
}

// `count` in-order blocks of 256 bytes from 0x10000000, of `family` when given.
std::vector<BlockFields> Sequence(uint32_t count, std::optional<uint32_t> family = {},
                                  uint8_t fill = 0xA5) {
    // Block i sits at 0x10000000 + 256 * i, so the blocks touch and together form one range. The
    // flag follows from whether a family was given, not from its value, so a family of 0 would
    // still be flagged.
    std::vector<BlockFields> blocks;
    for (uint32_t i = 0; i < count; ++i)
        blocks.push_back({.address = 0x10000000 + 256 * i,
                          .number = i,
                          .total = count,
                          .flags = family ? 0x2000u : 0u,
                          .family = family.value_or(0),
                          .fill = fill});
    return blocks;
}

struct Read {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    MemoryImage image;
    Uf2Layout layout;
};

// Without a family the reader is left to accept whatever single numbering the file has. The layout
// is returned as well, because some tests check the counts of blocks and skipped blocks and not
// just the data.
Read ReadBytes(const Bytes& file, std::optional<uint32_t> family = {},
               const std::atomic<bool>& stop = kNoStop) {
    Read read;
    FILE* stream = std::tmpfile();
    if (!file.empty()) // an empty vector's data() may be null, which fwrite must not get
        std::fwrite(file.data(), 1, file.size(), stream);
    std::rewind(stream);
    read.code = ReadUf2Image(stream, read.image, family, stop, &read.detail, &read.layout);
    std::fclose(stream);
    return read;
}

// Returns the bytes the writer put out, also after a refusal, when callers expect none. Code and
// detail are optional, for callers that want just the file.
Bytes WriteBytes(const MemoryImage& image, const Uf2ImageOptions& options,
                 ResultCode* code = nullptr, ResultDetail* detail = nullptr,
                 const std::atomic<bool>& stop = kNoStop) {
    FILE* stream = std::tmpfile();
    const ResultCode written = WriteUf2Image(image, stream, options, stop, detail);
    if (code)
        *code = written;
    // The position after writing is the number of bytes written, so it has to be taken before the
    // rewind. A writer that refuses before its first block leaves it at 0 and the result is empty.
    Bytes file(static_cast<size_t>(std::ftell(stream)));
    std::rewind(stream);
    EXPECT_EQ(std::fread(file.data(), 1, file.size(), stream), file.size());
    std::fclose(stream);
    return file;
}

// The image as address -> byte, however its ranges are cut.
std::map<uint64_t, uint8_t> Bytewise(const MemoryImage& image) {
    // An address missing from the map is one the image does not hold, which lets tests check gaps
    // with count() and sizes with size().
    std::map<uint64_t, uint8_t> bytes;
    for (const ImageRange& range : image.ranges())
        for (size_t i = 0; i < range.bytes.size(); ++i)
            bytes[range.address + i] = range.bytes[i];
    return bytes;
}

// Bytes counting up from `seed`, so that a byte out of place shows.
ImageRange Counting(uint64_t address, size_t size, uint8_t seed) {
    // Steps by 7, which is odd, so 256 neighbouring bytes all differ: seed 1 gives 1, 8, 15 and so
    // on.
    ImageRange range{address, {}};
    for (size_t i = 0; i < size; ++i)
        range.bytes.push_back(static_cast<uint8_t>(seed + i * 7));
    return range;
}

// The start address and payload size expected of one block.
struct Span {
    uint32_t address;
    uint32_t count;
};

TEST(Uf2Writer, EveryFieldOfEveryBlockAndTheRoundTrip) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, size_t>> ranges; // kept as separate, possibly touching
        Uf2ImageOptions options;
        std::vector<Span> blocks;
    };
    // Blocks end at multiples of the payload size, counted from address 0 and not from the start
    // of the range. 300 bytes from 0x10000010 thus give 240 up to 0x10000100, then 60. With 476
    // the limits are 476 and 952: 1000 bytes from 256 split into 220, 476 and 304. The two bytes
    // at 0x20FF straddle 0x2100 and take two blocks.
    const Case cases[] = {
        {"one aligned range",
         {{0x10000000, 600}},
         {},
         {{0x10000000, 256}, {0x10000100, 256}, {0x10000200, 88}}},
        {"unaligned start", {{0x10000010, 300}}, {}, {{0x10000010, 240}, {0x10000100, 60}}},
        // Touching ranges share a block; a gap starts a new one.
        {"several ranges",
         {{0x0, 0x10}, {0x10, 0x110}, {0x2000, 4}, {0x20FF, 2}},
         {.payload = 256, .family = std::nullopt},
         {{0x0, 256}, {0x100, 0x20}, {0x2000, 4}, {0x20FF, 1}, {0x2100, 1}}},
        {"largest payload",
         {{0x100, 1000}},
         {.payload = 476, .family = std::nullopt},
         {{0x100, 220}, {476, 476}, {952, 304}}},
        {"with a family",
         {{0x10000000, 512}},
         {.payload = 256, .family = kRp2040},
         {{0x10000000, 256}, {0x10000100, 256}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image;
        // Each range gets its own seed, so bytes taken from the wrong range differ from those
        // expected.
        uint8_t seed = 1;
        for (const auto& [address, size] : c.ranges)
            ASSERT_TRUE(image.Write(Counting(address, size, seed++), OverlapPolicy::Error));
        // Starts as an error, so the check below passes only if the writer's result was really
        // stored.
        ResultCode code = CONV_ERR_INTERNAL;
        const Bytes file = WriteBytes(image, c.options, &code);
        ASSERT_EQ(code, CONV_OK);
        EXPECT_EQ(file.size(), Uf2OutputSize(image, c.options.payload));
        const std::vector<ParsedBlock> blocks = ParseBlocks(file);
        // Has to stop the case on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(blocks.size(), c.blocks.size());
        const std::map<uint64_t, uint8_t> bytes = Bytewise(image);
        for (size_t i = 0; i < blocks.size(); ++i) {
            SCOPED_TRACE("block " + std::to_string(i));
            const ParsedBlock& b = blocks[i];
            EXPECT_EQ(b.magic0, 0x0A324655u);
            EXPECT_EQ(b.magic1, 0x9E5D5157u);
            EXPECT_EQ(b.magicEnd, 0x0AB16F30u);
            EXPECT_EQ(b.flags, c.options.family ? 0x2000u : 0u);
            EXPECT_EQ(b.family, c.options.family.value_or(0));
            EXPECT_EQ(b.address, c.blocks[i].address);
            EXPECT_EQ(b.payload, c.blocks[i].count);
            EXPECT_EQ(b.number, i);
            EXPECT_EQ(b.total, blocks.size());
            // at() throws for an address the image does not hold, so a block that covers part of a
            // gap fails here too.
            for (size_t k = 0; k < b.data.size(); ++k)
                EXPECT_EQ(b.data[k], bytes.at(b.address + k)) << "at " << b.address + k;
            // The rest of the data area must be zero. This matters most for short blocks, where
            // bytes left over from an earlier one would show.
            EXPECT_EQ(b.unused, Bytes(b.unused.size(), 0));
        }
        const Read read = ReadBytes(file, c.options.family);
        ASSERT_EQ(read.code, CONV_OK) << read.detail.reason;
        EXPECT_EQ(Bytewise(read.image), bytes);
        EXPECT_EQ(read.layout.blocks, blocks.size());
        EXPECT_EQ(read.layout.skipped, 0u);
        // A file without families gives an empty list, not a list holding 0.
        EXPECT_EQ(read.layout.families, c.options.family ? std::vector<uint32_t>{*c.options.family}
                                                         : std::vector<uint32_t>{});
    }
}

// More blocks than the reader and the writer move in one call.
TEST(Uf2Writer, LargeImageRoundTrip) {
    // 1 MiB at 256 bytes a block is 4096 blocks, and the 100 further bytes need one more.
    MemoryImage image;
    ASSERT_TRUE(image.Write(Counting(0x08000000, 1024 * 1024 + 100, 3), OverlapPolicy::Error));
    const Bytes file = WriteBytes(image, {});
    EXPECT_EQ(file.size(), (4096u + 1u) * 512u);
    const Read read = ReadBytes(file);
    ASSERT_EQ(read.code, CONV_OK) << read.detail.reason;
    // The touching blocks must come back as one range, not as 4097. The assertion also guards the
    // indexing of ranges()[0] below.
    ASSERT_EQ(read.image.ranges().size(), 1u);
    EXPECT_EQ(read.image.ranges()[0].address, 0x08000000u);
    EXPECT_EQ(read.image.ranges()[0].bytes, image.ranges()[0].bytes);
    EXPECT_EQ(read.layout.blocks, 4097u);
    // The layout gives a payload size when the blocks agree on one, as the three blocks of 256
    // below do, and 0 when they differ.
    EXPECT_EQ(read.layout.payload, 0u); // the last block holds 100 bytes
    const Read whole = ReadBytes(MakeFile(Sequence(3)));
    EXPECT_EQ(whole.layout.payload, 256u);
}

TEST(Uf2Writer, RefusesWhatItCannotWrite) {
    MemoryImage image;
    const uint8_t byte = 1;
    // The last 32-bit address can still be written, in a block that holds one byte; the size check
    // below shows it is not counted as too high.
    image.Write(0xFFFFFFFF, &byte, 1, OverlapPolicy::Error);
    EXPECT_EQ(Uf2OutputSize(image, 256), 512u);
    for (unsigned payload : {0u, 477u}) {
        ResultCode code = CONV_OK;
        ResultDetail detail;
        EXPECT_TRUE(WriteBytes(image, {.payload = payload, .family = std::nullopt}, &code, &detail)
                        .empty());
        EXPECT_EQ(code, CONV_ERR_BAD_PARAM);
        EXPECT_EQ(detail.reason, "UF2 blocks hold 1 to 476 data bytes");
    }
    // Adds a byte at 4 GiB to the same image, so now just part of it is out of reach. The writer
    // must refuse before it puts out the block for the byte that would fit.
    image.Write(0x100000000, &byte, 1, OverlapPolicy::Error);
    ResultCode code = CONV_OK;
    ResultDetail detail;
    EXPECT_TRUE(WriteBytes(image, {}, &code, &detail).empty());
    EXPECT_EQ(code, CONV_ERR_ADDRESS_4G);
    EXPECT_NE(detail.reason.find("0x100000000"), std::string::npos) << detail.reason;
}

// File and image are ones that would go through otherwise, so the raised flag alone decides the
// result.
TEST(Uf2Stop, ReaderAndWriterStop) {
    const std::atomic<bool> raised{true};
    EXPECT_EQ(ReadBytes(MakeFile(Sequence(2)), {}, raised).code, CONV_ERR_STOPPED);
    MemoryImage image;
    ASSERT_TRUE(image.Write(Counting(0, 1000, 0), OverlapPolicy::Error));
    ResultCode code = CONV_OK;
    WriteBytes(image, {}, &code, nullptr, raised);
    EXPECT_EQ(code, CONV_ERR_STOPPED);
}

TEST(Uf2Reader, RefusalsNameTheBlockAndTheReason) {
    struct Case {
        const char* name;
        Bytes file;
        std::optional<uint32_t> family;
        const char* reason;
    };
    // Takes the blocks by value and changes the one at position `at` in the file. Reasons that
    // begin with "block 1:" count this position, not the number field inside the block.
    auto with = [](std::vector<BlockFields> blocks, size_t at, auto change) {
        change(blocks[at]);
        return MakeFile(blocks);
    };
    // Two blocks are 1024 bytes; 100 less leaves the 924 that the reason names.
    Bytes cut = MakeFile(Sequence(2));
    cut.resize(cut.size() - 100);
    // Five blocks remain that each still claim a total of 8, so numbers 5 to 7 are missing.
    std::vector<BlockFields> missing = Sequence(8);
    missing.resize(5);
    std::vector<BlockFields> withoutSecond = Sequence(3);
    withoutSecond.erase(withoutSecond.begin() + 1);
    // Each family numbers its own blocks 0 and 1 of 2, so the repeated numbers are no fault in
    // themselves; what is refused is reading both without a choice.
    std::vector<BlockFields> twoFamilies = Sequence(2, kRp2040);
    for (const BlockFields& b : Sequence(2, kRp2350ArmS))
        twoFamilies.push_back(b);
    std::vector<BlockFields> mixed = Sequence(1, kRp2040);
    mixed.push_back({});
    // In the overlap case, block 1 starts at 0x10000080, halfway into block 0, and brings 0x5A
    // where 0xA5 stands. In the last case, 256 bytes from 0xFFFFFF01 end at 0x100000000, one byte
    // too far.
    const Case cases[] = {
        {"empty", {}, {}, "the file is empty"},
        {"bad first magic",
         with(Sequence(3), 1, [](BlockFields& b) { b.magic0 = 0x0A324656; }),
         {},
         "block 1: first magic 0x0A324656, a UF2 block has 0x0A324655"},
        {"bad second magic",
         with(Sequence(3), 2, [](BlockFields& b) { b.magic1 = 0; }),
         {},
         "block 2: second magic 0x00000000, a UF2 block has 0x9E5D5157"},
        {"bad final magic",
         with(Sequence(3), 0, [](BlockFields& b) { b.magicEnd = 0x306FB10A; }),
         {},
         "block 0: final magic 0x306FB10A, a UF2 block has 0x0AB16F30"},
        {"cut block", cut, {}, "the file is 924 bytes, not a whole number of 512-byte blocks"},
        {"total disagrees",
         with(Sequence(8), 3, [](BlockFields& b) { b.total = 9; }),
         {},
         "block 3: total 9, block 0 said 8"},
        {"blocks missing", MakeFile(missing), {}, "blocks 5 to 7 of 8 are missing"},
        {"one block missing", MakeFile(withoutSecond), {}, "block 1 of 3 is missing"},
        {"duplicated block number",
         with(Sequence(3), 2, [](BlockFields& b) { b.number = 0; }),
         {},
         "block 2: block number 0 comes twice"},
        {"block number past the total",
         with(Sequence(2), 1, [](BlockFields& b) { b.number = 5; }),
         {},
         "block 1: block number 5, the total is 2"},
        {"payload 0",
         with(Sequence(2), 1, [](BlockFields& b) { b.payload = 0; }),
         {},
         "block 1: payload of 0 bytes, a block holds 1 to 476"},
        {"payload 477",
         with(Sequence(2), 0, [](BlockFields& b) { b.payload = 477; }),
         {},
         "block 0: payload of 477 bytes, a block holds 1 to 476"},
        {"file container",
         with(Sequence(2), 1, [](BlockFields& b) { b.flags = 0x1000; }),
         {},
         "block 1: a file container block (flag 0x00001000), not a flash image"},
        {"unknown flag",
         with(Sequence(2), 0, [](BlockFields& b) { b.flags = 0x2; }),
         {},
         "block 0: unknown flags 0x00000002"},
        {"two families without a choice",
         MakeFile(twoFamilies),
         {},
         "the file holds families RP2040 (0xE48BFF56) and RP2350_ARM_S (0xE48BFF59): pick one "
         "with --uf2-family"},
        {"a family and none",
         MakeFile(mixed),
         {},
         "the file holds family RP2040 (0xE48BFF56) and blocks without one: pick one with "
         "--uf2-family"},
        {"the family asked for is absent", MakeFile(twoFamilies), 0x68ED2B88,
         "the file holds no blocks of family SAMD21 (0x68ED2B88), only of families RP2040 "
         "(0xE48BFF56) and RP2350_ARM_S (0xE48BFF59)"},
        {"a family asked of a file without", MakeFile(Sequence(2)), kRp2040,
         "the file names no family, RP2040 (0xE48BFF56) was asked for"},
        {"a family without a name", MakeFile(Sequence(1, 0x12345678)), kRp2040,
         "the file holds no blocks of family RP2040 (0xE48BFF56), only of family 0x12345678"},
        {"data twice, different",
         with(Sequence(2, {}), 1, [](BlockFields& b) { b.address = 0x10000080, b.fill = 0x5A; }),
         {},
         "block 1: data at 0x10000080 given twice with different values; --overlap first or last "
         "decides"},
        {"past 4 GiB",
         with(Sequence(1), 0, [](BlockFields& b) { b.address = 0xFFFFFF01; }),
         {},
         "block 0: data at 0xFFFFFF01 runs past 0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(c.file, c.family);
        EXPECT_EQ(read.code, CONV_ERR_UF2_INVALID);
        // The whole message is compared, so a change of wording in the reader, or of a family's
        // name in the table, has to be followed here.
        EXPECT_EQ(read.detail.reason, c.reason);
    }
    // The numbering is the family's: its missing blocks are named with it.
    std::vector<BlockFields> family = Sequence(4, kRp2040);
    // Number 2 of 0 to 3 is taken out. No family is asked for, and since the file holds just one,
    // the reader gets as far as checking its numbering.
    family.erase(family.begin() + 2);
    const Read read = ReadBytes(MakeFile(family));
    EXPECT_EQ(read.detail.reason, "block 2 of 4 of family RP2040 (0xE48BFF56) is missing");
}

TEST(Uf2Reader, SkipsBlocksNotForMainFlash) {
    std::vector<BlockFields> blocks = Sequence(4);
    // The block stays in the numbering, so 0 to 3 are still complete; its data alone is left out
    // of the image.
    blocks[1].flags = 0x1;
    blocks[1].fill = 0x11; // held elsewhere: no clash with the flash data
    blocks[1].address = 0;
    const Read read = ReadBytes(MakeFile(blocks));
    ASSERT_EQ(read.code, CONV_OK) << read.detail.reason;
    // Counts the skipped block too: four blocks in the file, three of them read.
    EXPECT_EQ(read.layout.blocks, 4u);
    EXPECT_EQ(read.layout.skipped, 1u);
    const std::map<uint64_t, uint8_t> bytes = Bytewise(read.image);
    EXPECT_EQ(bytes.size(), 3u * 256u);
    // The address block 1 would have had stays a gap, and the address it does carry, 0, must not
    // appear either.
    EXPECT_EQ(bytes.count(0x10000100), 0u);
    EXPECT_EQ(bytes.count(0), 0u);
}

// Block numbers in any order, bytes given twice alike, the checksum and tag flags.
TEST(Uf2Reader, AcceptsWhatTheLayoutAllows) {
    std::vector<BlockFields> blocks = Sequence(3);
    // The addresses still rise while the numbers run 2, 1, 0, so data is placed by address and not
    // by number.
    std::swap(blocks[0].number, blocks[2].number);
    blocks[1].flags = 0x4000 | 0x8000;
    // Repeats the bytes at 0x10000000 under a new block. The copy also carries number 2, which
    // would be refused as coming twice, hence the total of 4 and the number 3 set below.
    blocks.push_back(blocks[0]);
    for (BlockFields& b : blocks)
        b.total = 4;
    blocks[3].number = 3;
    const Read read = ReadBytes(MakeFile(blocks));
    ASSERT_EQ(read.code, CONV_OK) << read.detail.reason;
    // Four blocks are read but three blocks' worth of bytes result, since the copy adds no
    // address.
    EXPECT_EQ(Bytewise(read.image).size(), 3u * 256u);
    // The last block may end at the top of memory.
    EXPECT_EQ(ReadBytes(MakeFile({{.address = 0xFFFFFF00}})).code, CONV_OK);
}

// A file for two chips: each family is read alone, asked for by name or number; another family's
// numbering is its own (the RP2350's absolute block says 2 blocks and comes alone).
TEST(Uf2Reader, PicksAFamilyByNameOrNumber) {
    // Both main families start at 0x10000000 with different fill bytes. Read together they would
    // clash, and the byte found at that address tells which family was read.
    std::vector<BlockFields> blocks = Sequence(2, kRp2040, 0x40);
    for (const BlockFields& b : Sequence(3, kRp2350ArmS, 0x35))
        blocks.push_back(b);
    // Put in front, so the first block of the file belongs to neither family asked for, and its
    // total of 2 must not be held against their blocks.
    blocks.insert(
        blocks.begin(),
        {.address = 0x10FFFF00, .total = 2, .flags = 0x2000, .family = kAbsolute, .fill = 0xEF});
    const Bytes file = MakeFile(blocks);
    struct Case {
        const char* asked;
        uint8_t fill;
        uint64_t bytes;
        uint64_t skipped;
    };
    // Of the six blocks, asking for the three of RP2350_ARM_S skips 1 + 2 = 3, and asking for the
    // two of RP2040 skips 1 + 3 = 4. The decimal number is the same ID as 0xE48BFF56.
    for (const Case& c : {Case{"rp2350_arm_s", 0x35, 3 * 256, 3}, Case{"0xE48BFF56", 0x40, 512, 4},
                          Case{"3834380118", 0x40, 512, 4}}) {
        SCOPED_TRACE(c.asked);
        const std::optional<uint32_t> family = Uf2FamilyOf(c.asked);
        ASSERT_TRUE(family.has_value());
        const Read read = ReadBytes(file, family);
        ASSERT_EQ(read.code, CONV_OK) << read.detail.reason;
        const std::map<uint64_t, uint8_t> bytes = Bytewise(read.image);
        EXPECT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(bytes.at(0x10000000), c.fill);
        // Lists the families found in the file, in the order they first appear, whichever one was
        // asked for.
        EXPECT_EQ(read.layout.families, (std::vector<uint32_t>{kAbsolute, kRp2040, kRp2350ArmS}));
        EXPECT_EQ(read.layout.blocks, 6u);
        EXPECT_EQ(read.layout.skipped, c.skipped);
    }
}

TEST(Uf2Content, LooksLikeUf2) {
    // Eight bytes, the two magics at the start, are enough to recognise a file; with seven the
    // second magic is incomplete and the answer is no.
    const Bytes file = MakeFile(Sequence(1));
    EXPECT_TRUE(LooksLikeUf2(file.data(), file.size()));
    EXPECT_TRUE(LooksLikeUf2(file.data(), 8));
    EXPECT_FALSE(LooksLikeUf2(file.data(), 7));
    const std::string hex = ":020000040800F2\n";
    EXPECT_FALSE(LooksLikeUf2(reinterpret_cast<const uint8_t*>(hex.data()), hex.size()));
}

TEST(Uf2Families, NamesAndNumbers) {
    // Published numbers, written here independently of the table.
    const std::pair<const char*, uint32_t> known[] = {
        {"RP2040", 0xE48BFF56},       {"RP2XXX_ABSOLUTE", 0xE48BFF57},
        {"RP2XXX_DATA", 0xE48BFF58},  {"RP2350_ARM_S", 0xE48BFF59},
        {"RP2350_RISCV", 0xE48BFF5A}, {"RP2350_ARM_NS", 0xE48BFF5B},
        {"SAMD21", 0x68ED2B88},       {"SAMD51", 0x55114460},
        {"NRF52840", 0xADA52840},     {"NRF52833", 0x621E937A},
        {"NRF52", 0x1B57745F},        {"ESP32S2", 0xBFDD4EEE},
        {"ESP32S3", 0xC47E5767},      {"ESP32C3", 0xD42BA06C},
        {"STM32F4", 0x57755A57},      {"STM32F1", 0x5EE21072},
        {"STM32L4", 0x00FF6919},      {"STM32F7", 0x53B80F00},
        {"STM32H7", 0x6DB66082},      {"STM32WB", 0x70D16653},
        {"MIMXRT10XX", 0x4FB2D5BD},
    };
    // Checks both directions, so the name returned for a number is spelled exactly as listed, in
    // upper case.
    for (const auto& [name, id] : known) {
        EXPECT_EQ(Uf2FamilyOf(name), id) << name;
        EXPECT_STREQ(Uf2FamilyName(id), name);
    }
    // Names are matched without regard to case, and numbers may be hexadecimal with 0x or 0X, or
    // decimal.
    EXPECT_EQ(Uf2FamilyOf("rp2350_Riscv"), 0xE48BFF5Au);
    EXPECT_EQ(Uf2FamilyOf("0xe48bff59"), kRp2350ArmS);
    EXPECT_EQ(Uf2FamilyOf("0X12345678"), 0x12345678u);
    EXPECT_EQ(Uf2FamilyOf("3834380121"), kRp2350ArmS);
    // Zero is a valid answer, which is why a failed lookup is an empty optional and not 0.
    EXPECT_EQ(Uf2FamilyOf("0"), 0u);
    // 0x1FFFFFFFF and 4294967296 do not fit 32 bits and must be refused, not cut down. A prefix
    // without digits, text after the digits, a sign and a leading blank are refused as well.
    for (const char* bad : {"", "0x", "RP2041", "0x1FFFFFFFF", "4294967296", "12abc", "-1", " 1"})
        EXPECT_EQ(Uf2FamilyOf(bad), std::nullopt) << bad;
    // A number without a name gives a null pointer, so callers have to test it before using it as
    // a string.
    EXPECT_EQ(Uf2FamilyName(0x12345678), nullptr);
    // Every name and number once, so that a lookup has one answer.
    std::map<std::string, int> names;
    std::map<uint32_t, int> ids;
    for (const Uf2Family& family : Uf2Families()) {
        // Compared in upper case because the lookup ignores case: two names that differ just in
        // case would be the same name to it.
        std::string upper = family.name;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // operator[] starts a new entry at 0, so the first sight of a name counts 1 and a
        // duplicate counts 2 and fails.
        EXPECT_EQ(++names[upper], 1) << family.name;
        EXPECT_EQ(++ids[family.id], 1) << family.name;
        EXPECT_NE(*family.description, '\0');
    }
}

} // namespace
