// The bad-input corpus (tests/data/bad, made by make_bad_inputs.py) through every operation that
// reads its kind of file. Each operation runs in a fresh folder; afterwards the folder must hold
// exactly the files the operation is specified to leave, of the expected sizes, the result must
// be the documented one, and the source must be unchanged.
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/hex_reader.h"
#include "conversions/segment_table.h"
#include "no_stop.h"
#include "test_files.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testfiles::TempDir;

const fs::path kCorpus = BAD_INPUT_DATA;

// A folder's contents: name and size; a folder has size -1.
using Listing = std::map<std::string, int64_t>;
constexpr int64_t kFolder = -1;

Listing List(const fs::path& folder) {
    Listing listing;
    for (const auto& entry : fs::directory_iterator(folder))
        listing[entry.path().filename().string()] =
            entry.is_directory() ? kFolder : static_cast<int64_t>(entry.file_size());
    return listing;
}

// Sizes of ELF to HEX output: a type-04 record, the data records of a segment that starts on a
// window boundary (16 bytes each, the last one shorter), the end record.
constexpr int64_t kAddressLine = 17;
constexpr int64_t kEndLine = 13;
constexpr int64_t DataLines(int64_t bytes) {
    return bytes / 16 * 45 + (bytes % 16 ? 13 + 2 * (bytes % 16) : 0);
}
constexpr int64_t HexFile(int64_t bytes, bool complete) {
    return kAddressLine + DataLines(bytes) + (complete ? kEndLine : 0);
}

// Runs `operation` with a fresh folder for its outputs and checks the result, what the folder
// holds afterwards and that the source did not change. `prepare` sets the folder up first.
void Expect(const std::string& what, const fs::path& source, ResultCode expected,
            const Listing& leaves, const std::function<ResultCode(const TempDir&)>& operation,
            const std::function<void(const TempDir&)>& prepare = {}) {
    SCOPED_TRACE(what);
    TempDir dir;
    if (prepare)
        prepare(dir);
    const bool isFile = fs::is_regular_file(source);
    const testfiles::Bytes before =
        isFile ? testfiles::ReadFile(source.string()) : testfiles::Bytes{};
    EXPECT_EQ(operation(dir), expected);
    EXPECT_EQ(List(dir.path()), leaves);
    if (isFile) {
        EXPECT_EQ(testfiles::ReadFile(source.string()), before) << "the source changed";
    }
}

// The HEX reader, with the streams opened as the HEXINFO and HEX2BIN jobs open them.
struct HexCase {
    const char* file;
    ResultCode scan;
    uint32_t lowest;
    uint32_t length;
    ResultCode convert; // Hex2Bin; a success writes `length` bytes, a failure an empty BIN
};

void ExpectHex(const HexCase& c, const fs::path& source) {
    Expect("HexScan", source, c.scan, {}, [&](const TempDir&) {
        FILE* in = std::fopen(source.string().c_str(), "rb");
        uint32_t length = 0xDEADBEEF, lowest = 0xDEADBEEF;
        const ResultCode rc = HexScan(in, &length, &lowest, kNoStop);
        std::fclose(in);
        if (rc == CONV_OK) {
            EXPECT_EQ(lowest, c.lowest);
            EXPECT_EQ(length, c.length);
        }
        return rc;
    });
    const int64_t binSize = c.convert == CONV_OK ? c.length : 0;
    Expect("Hex2Bin", source, c.convert, {{"out.bin", binSize}}, [&](const TempDir& dir) {
        FILE* in = std::fopen(source.string().c_str(), "rb");
        FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
        const ResultCode rc = Hex2Bin(in, out, kNoStop);
        std::fclose(in);
        std::fclose(out);
        return rc;
    });
}

const HexCase kHexCases[] = {
    // Cut short: inside the data record it is invalid, after a whole record it is no error.
    {"cut-after-colon.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-in-count.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-in-address.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-in-type.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-in-data.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-before-checksum.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-in-checksum.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"cut-after-data-no-newline.hex", CONV_OK, 0x08000000, 16, CONV_OK},
    {"cut-before-end-record.hex", CONV_OK, 0x08000000, 16, CONV_OK},
    {"cut-in-end-record.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    // Checksums and record types.
    {"bad-checksum-data.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"bad-checksum-linear.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"bad-checksum-after-end.hex", CONV_OK, 0x08000000, 16, CONV_OK},
    {"type-06.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"type-ff.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"types-03-05.hex", CONV_OK, 0, 16, CONV_OK},
    {"nul-in-record.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"bom-before-linear.hex", CONV_OK, 0x08000000, 16, CONV_OK},
    // Counts and long lines.
    {"count-ff-short.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"count-ff-full.hex", CONV_OK, 0x100, 255, CONV_OK},
    {"linear-count-0.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"long-line-piece.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"long-line-spaces.hex", CONV_OK, 0, 16, CONV_OK},
    // Addresses and sizes.
    {"top-of-4g.hex", CONV_OK, 0xFFFFFFF0, 16, CONV_OK},
    {"past-4g.hex", CONV_ERR_ADDRESS_4G, 0, 0, CONV_ERR_ADDRESS_4G},
    {"span-4g.hex", CONV_ERR_ADDRESS_4G, 0, 0, CONV_ERR_ADDRESS_4G},
    {"segment-top.hex", CONV_OK, 0x0010FFEF, 16, CONV_OK},
    {"too-big.hex", CONV_OK, 0, 0x8000001, CONV_ERR_HEX_TOO_BIG},
    // Not HEX at all: no line is a record, so the file is refused.
    {"empty.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"not-hex.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
    {"binary.hex", CONV_ERR_HEX_INVALID, 0, 0, CONV_ERR_HEX_INVALID},
};

// The ELF/AXF operations; destinations out.bin and out.hex in the operation's folder.
struct Outcome {
    ResultCode code;
    Listing leaves;
};

struct ElfCase {
    const char* file;
    ResultCode table; // ElfReadSegments, as the ELF info report and the job windows read it
    Outcome bin[2];   // Elf2Bin Multiple, All In One
    Outcome hex[2];   // Elf2Hex Multiple, All In One
};

void ExpectElf(const ElfCase& c, const fs::path& source) {
    Expect("ElfReadSegments", source, c.table, {}, [&](const TempDir&) {
        FILE* in = std::fopen(source.string().c_str(), "rb");
        SegmentTable table;
        table.count = MAX_SEGMENTS;
        const ResultCode rc = ElfReadSegments(in, table);
        std::fclose(in);
        return rc;
    });
    for (int allInOne : {0, 1}) {
        const std::string mode = allInOne ? " All In One" : " Multiple";
        Expect("Elf2Bin" + mode, source, c.bin[allInOne].code, c.bin[allInOne].leaves,
               [&](const TempDir& dir) {
                   return Elf2Bin(source.string(), dir / "out.bin", allInOne, kNoStop);
               });
        Expect("Elf2Hex" + mode, source, c.hex[allInOne].code, c.hex[allInOne].leaves,
               [&](const TempDir& dir) {
                   return Elf2Hex(source.string(), dir / "out.hex", allInOne, kNoStop);
               });
    }
}

// Refused before any destination is made.
ElfCase Refused(const char* file, ResultCode code) {
    return {file, code, {{code, {}}, {code, {}}}, {{code, {}}, {code, {}}}};
}

// The files named after them hold: 0x40 bytes at 0x08000000 (file offset 0x74) and 0x20 bytes at
// 0x08000100 (offset 0xB4), 212 bytes in all, cut short at the point each name gives.
const ElfCase kElfCases[] = {
    Refused("cut-in-magic.elf", CONV_ERR_ELF_INVALID),
    Refused("cut-after-ident.elf", CONV_ERR_ELF_INVALID),
    Refused("cut-in-header.elf", CONV_ERR_ELF_INVALID),
    Refused("cut-after-header.elf", CONV_ERR_ELF_INVALID),
    Refused("cut-in-first-header.elf", CONV_ERR_ELF_INVALID),
    Refused("cut-between-headers.elf", CONV_ERR_ELF_INVALID),
    // Cut in the segments: the bytes that exist are written, every earlier file is complete.
    {"cut-before-data.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out-0.bin", 0}}}, {CONV_ERR_ELF_INVALID, {{"out.bin", 0}}}},
     {{CONV_ERR_ELF_INVALID, {{"out-0.hex", HexFile(0, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0, false)}}}}},
    {"cut-in-first-segment.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out-0.bin", 0x20}}}, {CONV_ERR_ELF_INVALID, {{"out.bin", 0x20}}}},
     {{CONV_ERR_ELF_INVALID, {{"out-0.hex", HexFile(0x20, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0x20, false)}}}}},
    {"cut-between-segments.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out-0.bin", 0x40}, {"out-1.bin", 0}}},
      {CONV_ERR_ELF_INVALID, {{"out.bin", 0x100}}}},
     {{CONV_ERR_ELF_INVALID,
       {{"out-0.hex", HexFile(0x40, true)}, {"out-1.hex", HexFile(0, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0x40, false) + HexFile(0, false)}}}}},
    {"cut-in-second-segment.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out-0.bin", 0x40}, {"out-1.bin", 0x10}}},
      {CONV_ERR_ELF_INVALID, {{"out.bin", 0x110}}}},
     {{CONV_ERR_ELF_INVALID,
       {{"out-0.hex", HexFile(0x40, true)}, {"out-1.hex", HexFile(0x10, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0x40, false) + HexFile(0x10, false)}}}}},
    // Header fields.
    Refused("bad-magic.elf", CONV_ERR_ELF_INVALID),
    Refused("phentsize-56.elf", CONV_ERR_ELF_INVALID),
    Refused("phentsize-0.elf", CONV_ERR_ELF_INVALID),
    Refused("phnum-17.elf", CONV_ERR_TOO_MANY_SEGMENTS),
    Refused("phnum-65535.elf", CONV_ERR_TOO_MANY_SEGMENTS),
    Refused("phoff-4g.elf", CONV_ERR_ELF_INVALID),
    Refused("phoff-past-end.elf", CONV_ERR_ELF_INVALID),
    Refused("elf64.elf", CONV_ERR_ELF_INVALID),
    Refused("encoding-0.elf", CONV_ERR_ELF_INVALID),
    // No program headers: the table is empty and no conversion has anything to write.
    {"no-segments.elf",
     CONV_OK,
     {{CONV_ERR_NO_SEGMENT, {}}, {CONV_ERR_NO_SEGMENT, {}}},
     {{CONV_ERR_NO_SEGMENT, {}}, {CONV_ERR_NO_SEGMENT, {}}}},
    // One segment of 0x10 bytes whose offset lies past the end of the file.
    {"offset-past-end.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out.bin", 0}}}, {CONV_ERR_ELF_INVALID, {{"out.bin", 0}}}},
     {{CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0, false)}}}}},
    {"offset-4g.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out.bin", 0}}}, {CONV_ERR_ELF_INVALID, {{"out.bin", 0}}}},
     {{CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0, false)}}},
      {CONV_ERR_ELF_INVALID, {{"out.hex", HexFile(0, false)}}}}},
    // 0xFFFFFFFF bytes at 0x08000000, of which the file holds 0x20, then 0x10 bytes at
    // 0x08000100: the first file gets what exists, the merged image is too big, and ELF to HEX
    // refuses the segment before writing a record.
    {"size-4g.elf",
     CONV_OK,
     {{CONV_ERR_ELF_INVALID, {{"out-0.bin", 0x20}}}, {CONV_ERR_ELF_TOO_BIG, {}}},
     {{CONV_ERR_ADDRESS_4G, {{"out-0.hex", 0}}}, {CONV_ERR_ADDRESS_4G, {{"out.hex", 0}}}}},
    // 0x10 bytes at 0xFFFFFFF8: BIN has no addresses, HEX can't hold them.
    {"past-4g.elf",
     CONV_OK,
     {{CONV_OK, {{"out.bin", 0x10}}}, {CONV_OK, {{"out.bin", 0x10}}}},
     {{CONV_ERR_ADDRESS_4G, {{"out.hex", 0}}}, {CONV_ERR_ADDRESS_4G, {{"out.hex", 0}}}}},
    // An empty entry at address 0 and 0x10 bytes at 0x08000000: a merged image from 0 is too big.
    {"too-big.elf",
     CONV_OK,
     {{CONV_OK, {{"out-0.bin", 0}, {"out-1.bin", 0x10}}}, {CONV_ERR_ELF_TOO_BIG, {}}},
     {{CONV_OK, {{"out-0.hex", HexFile(0, true)}, {"out-1.hex", HexFile(0x10, true)}}},
      {CONV_OK, {{"out.hex", HexFile(0x10, true)}}}}},
    Refused("empty.elf", CONV_ERR_ELF_INVALID),
    Refused("not-elf.elf", CONV_ERR_ELF_INVALID),
};

TEST(BadInput, HexFilesGiveTheirResults) {
    for (const HexCase& c : kHexCases) {
        SCOPED_TRACE(c.file);
        ExpectHex(c, kCorpus / "hex" / c.file);
    }
}

TEST(BadInput, ElfFilesGiveTheirResults) {
    for (const ElfCase& c : kElfCases) {
        SCOPED_TRACE(c.file);
        ExpectElf(c, kCorpus / "elf" / c.file);
    }
}

// Every file of the corpus has a row, so a case added to the generator can't go untested.
TEST(BadInput, EveryCorpusFileHasARow) {
    std::set<std::string> rows;
    for (const HexCase& c : kHexCases)
        rows.insert(std::string("hex/") + c.file);
    for (const ElfCase& c : kElfCases)
        rows.insert(std::string("elf/") + c.file);
    std::set<std::string> files;
    for (const char* kind : {"hex", "elf"}) {
        for (const auto& entry : fs::directory_iterator(kCorpus / kind))
            files.insert(std::string(kind) + "/" + entry.path().filename().string());
    }
    EXPECT_EQ(files, rows);
}

// A folder where a file is expected: as the source it can be opened but not read; as a
// destination it can't be created, and the files of earlier entries stay complete.
TEST(BadInput, FolderSources) {
    SKIP_ON_WINDOWS("a folder does not open as a stream (morvane-cli checks the kind first)");
    TempDir folders;
    const fs::path source = folders.path() / "folder.elf";
    fs::create_directory(source);
    ExpectHex({"folder.hex", CONV_ERR_READ_SOURCE, 0, 0, CONV_ERR_READ_SOURCE}, source);
    ExpectElf(Refused("folder.elf", CONV_ERR_READ_SOURCE), source);
}

TEST(BadInput, FolderDestinations) {
    const auto folderAt = [](const std::string& name) {
        return [name](const TempDir& dir) { fs::create_directory(dir / name); };
    };
    const fs::path oneEntry = kCorpus / "elf" / "past-4g.elf";
    const fs::path twoEntries = kCorpus / "elf" / "too-big.elf";
    Expect(
        "All In One into a folder", oneEntry, CONV_ERR_CREATE_DEST, {{"out.bin", kFolder}},
        [&](const TempDir& dir) { return Elf2Bin(oneEntry.string(), dir / "out.bin", 1, kNoStop); },
        folderAt("out.bin"));
    Expect(
        "ELF to HEX All In One into a folder", twoEntries, CONV_ERR_CREATE_DEST,
        {{"out.hex", kFolder}},
        [&](const TempDir& dir) {
            return Elf2Hex(twoEntries.string(), dir / "out.hex", 1, kNoStop);
        },
        folderAt("out.hex"));
    Expect(
        "Multiple, second file a folder", twoEntries, CONV_ERR_CREATE_DEST,
        {{"out-0.bin", 0}, {"out-1.bin", kFolder}},
        [&](const TempDir& dir) {
            return Elf2Bin(twoEntries.string(), dir / "out.bin", 0, kNoStop);
        },
        folderAt("out-1.bin"));
    Expect(
        "ELF to HEX Multiple, second file a folder", twoEntries, CONV_ERR_CREATE_DEST,
        {{"out-0.hex", HexFile(0, true)}, {"out-1.hex", kFolder}},
        [&](const TempDir& dir) {
            return Elf2Hex(twoEntries.string(), dir / "out.hex", 0, kNoStop);
        },
        folderAt("out-1.hex"));
}

#ifndef _WIN32
// A pipe holding `bytes`, opened by path like a file; it can be read but not positioned.
class Pipe {
public:
    explicit Pipe(const testfiles::Bytes& bytes) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        // Fits in the pipe's buffer, so the write completes before anyone reads.
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(ends[1]);
        readEnd_ = ends[0];
    }
    ~Pipe() { close(readEnd_); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(readEnd_); }

private:
    int readEnd_;
};

// A pipe as the source: HEX info reads it once and succeeds; every operation that must position
// its source is refused with a read error instead of reading the wrong bytes.
#endif

TEST(BadInput, Pipes) {
    SKIP_ON_WINDOWS("a pipe opened by its /proc path");
#ifndef _WIN32
    // Its segments lie at 0x1000 and 0x2000, apart from the program headers.
    const testfiles::Bytes elf = testfiles::ReadFile(ELF_TEST_DATA "/flash-le.elf");
    const testfiles::Bytes hex = testfiles::ReadFile(kCorpus / "hex" / "types-03-05.hex");
    const auto scan = [](const std::string& source, const TempDir&) {
        FILE* in = std::fopen(source.c_str(), "rb");
        uint32_t length = 0, lowest = 0;
        const ResultCode rc = HexScan(in, &length, &lowest, kNoStop);
        std::fclose(in);
        return rc;
    };
    const auto convert = [](const std::string& source, const TempDir& dir) {
        FILE* in = std::fopen(source.c_str(), "rb");
        FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
        const ResultCode rc = Hex2Bin(in, out, kNoStop);
        std::fclose(in);
        std::fclose(out);
        return rc;
    };
    const auto table = [](const std::string& source, const TempDir&) {
        FILE* in = std::fopen(source.c_str(), "rb");
        SegmentTable segments;
        segments.count = MAX_SEGMENTS;
        const ResultCode rc = ElfReadSegments(in, segments);
        std::fclose(in);
        return rc;
    };
    const auto bin = [](int allInOne) {
        return [allInOne](const std::string& source, const TempDir& dir) {
            return Elf2Bin(source, dir / "out.bin", allInOne, kNoStop);
        };
    };
    const auto toHex = [](int allInOne) {
        return [allInOne](const std::string& source, const TempDir& dir) {
            return Elf2Hex(source, dir / "out.hex", allInOne, kNoStop);
        };
    };
    const struct {
        const char* what;
        const testfiles::Bytes& bytes;
        ResultCode code;
        Listing leaves;
        std::function<ResultCode(const std::string&, const TempDir&)> operation;
    } cases[] = {
        {"HexScan", hex, CONV_OK, {}, scan},
        {"Hex2Bin", hex, CONV_ERR_READ_SOURCE, {{"out.bin", 0}}, convert},
        {"ElfReadSegments", elf, CONV_ERR_READ_SOURCE, {}, table},
        {"Elf2Bin Multiple", elf, CONV_ERR_READ_SOURCE, {}, bin(0)},
        {"Elf2Bin All In One", elf, CONV_ERR_READ_SOURCE, {}, bin(1)},
        {"Elf2Hex Multiple", elf, CONV_ERR_READ_SOURCE, {}, toHex(0)},
        {"Elf2Hex All In One", elf, CONV_ERR_READ_SOURCE, {}, toHex(1)},
    };
    for (const auto& c : cases) {
        const Pipe pipe(c.bytes);
        Expect(c.what, pipe.path(), c.code, c.leaves,
               [&](const TempDir& dir) { return c.operation(pipe.path(), dir); });
    }
#endif
}

} // namespace
