/*
 * Runs HexScan, Hex2Bin and the record decoder on small HEX texts and checks result codes, image
 * bytes, address extent and error details. Tables of cases go through shared loops that feed the
 * same text to the scan and to the conversion, which must agree on it. Hex2Bin reads its source
 * twice, first for the extent and then for the data, so the later tests use scripted streams to
 * stop, change or break the source at a chosen point. Where a test opens its own streams, the
 * output is closed before its bytes are read back.
 */
#include "conversions/hex_reader.h"
#include "formats/hex/hex_record_decoder.h"
#include "hex_fixtures.h"
#include "no_stop.h"
#include "scripted_streams.h"
#include "test_files.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using hexfixtures::ConvertHex;
using hexfixtures::Counting;
using hexfixtures::Linear;
using hexfixtures::Lines;
using hexfixtures::Record;
using hexfixtures::ScanHex;
using testfiles::Bytes;

// The record has no line ending, so a test can put it last in a file without one or search for it
// in a text. Its checksum brings the byte sum to zero modulo 256: 01 + FF = 100 in hexadecimal.
const std::string kEnd = ":00000001FF";

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Gap(size_t count) {
    // 0xFF is the byte that Hex2Bin puts where no record has data. The parentheses matter: with
    // braces this would be a list of two bytes, not count copies of one.
    return Bytes(count, 0xFF);
}

// One row of the tables given to CheckReadCases. The same rc is expected from the scan and from
// the conversion, so an input that only Hex2Bin refuses, such as an image over its size limit,
// can't be a row here.
struct ReadCase {
    const char* what;
    std::string hex;
    ResultCode rc;
    // Compared only when rc is CONV_OK. Rows that expect a refusal put 0 here.
    uint32_t lowest;
    // Its size doubles as the length expected from the scan, so fill bytes have to be spelled out.
    // It must be empty in a row that expects a refusal.
    Bytes image;
};

// Every case runs through HexScan and Hex2Bin: the scan gives the extent of the image, and a
// refused file leaves the BIN file empty.
void CheckReadCases(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        const auto extent = ScanHex(c.hex);
        EXPECT_EQ(extent.rc, c.rc) << c.what;
        if (c.rc == CONV_OK) {
            EXPECT_EQ(extent.lowest, c.lowest) << c.what;
            EXPECT_EQ(extent.length, c.image.size()) << c.what;
        } else {
            // A refused scan has to leave the caller's variables alone. The marker value would be
            // gone if HexScan stored a partial result before it found the fault.
            EXPECT_EQ(extent.lowest, 0xDEADBEEF) << c.what << ": results written on failure";
        }
        const auto bin = ConvertHex(c.hex);
        EXPECT_EQ(bin.rc, c.rc) << c.what;
        EXPECT_EQ(bin.bin, c.image) << c.what;
    }
}

TEST(HexReader, ReadsRecordsOfEveryKind) {
    // With b at offset 0x20, the first case covers 0x00 to 0x2F: 16 bytes of a, 16 of fill and 16
    // of b, 48 in all.
    const Bytes a = Counting(16, 0x00), b = Counting(16, 0x40);
    // A segment value is multiplied by 16: 0x1000 gives 0x10000, and offset 4 makes 0x10004. An
    // empty data record still counts towards the extent: one at 0x108 after a byte at 0x100 makes
    // 8 bytes, 7 of them fill. The hand-written 02 and 04 records of the wrong length carry
    // correct checksums (01 + 02 + 10 + ED = 100 in hexadecimal), so only their length can get
    // them refused.
    CheckReadCases({
        {"two records with a gap",
         Lines({Linear(0x0800), Record(0, 0x0000, a), Record(0, 0x0020, b), kEnd}), CONV_OK,
         0x08000000, Concat({a, Gap(16), b})},
        {"end record only", Lines({kEnd}), CONV_OK, 0, {}},
        {"end record after text", "not a record\n" + Lines({kEnd}), CONV_OK, 0, {}},
        {"no end record", Lines({Linear(0), Record(0, 0x10, {1, 2})}), CONV_OK, 0x10, {1, 2}},
        {"start records 03 and 05 have no effect",
         Lines({Record(3, 0, {0, 0, 0x12, 0x34}), Record(0, 0x10, {7}), Record(5, 0, {8, 0, 1, 1}),
                kEnd}),
         CONV_OK,
         0x10,
         {7}},
        {"segment record 1000",
         Lines({Record(2, 0, {0x10, 0x00}), Record(0, 4, {0xAB}), kEnd}),
         CONV_OK,
         0x10004,
         {0xAB}},
        {"a segment record replaces a linear base",
         Lines({Linear(0x0800), Record(2, 0, {0x10, 0x00}), Record(0, 0, {1}), kEnd}),
         CONV_OK,
         0x10000,
         {1}},
        {"a linear record replaces a segment base",
         Lines({Record(2, 0, {0x10, 0x00}), Linear(0x0002), Record(0, 0, {1}), kEnd}),
         CONV_OK,
         0x20000,
         {1}},
        {"the later of two overlapping records wins",
         Lines({Record(0, 0, {1, 2, 3, 4}), Record(0, 2, {9, 9}), kEnd}),
         CONV_OK,
         0,
         {1, 2, 9, 9}},
        {"records out of order", Lines({Record(0, 0x10, {5}), Record(0, 0, {1}), kEnd}), CONV_OK, 0,
         Concat({{1}, Gap(15), {5}})},
        {"records in order", Lines({Record(0, 0, {1}), Record(0, 0x10, {5}), kEnd}), CONV_OK, 0,
         Concat({{1}, Gap(15), {5}})},
        {"an empty data record extends the image",
         Lines({Record(0, 0x100, {1}), Record(0, 0x108, {}), kEnd}), CONV_OK, 0x100,
         Concat({{1}, Gap(7)})},
        {"an empty data record lowers the start",
         Lines({Record(0, 0x100, {1}), Record(0, 0xF8, {}), kEnd}), CONV_OK, 0xF8,
         Concat({Gap(8), {1}})},
        {"comments, blank lines and indented records are skipped",
         "; made by hand\r\n\r\n" + Record(0, 0, {1}) + "\r\n  :0100000002FD\r\n" + "\n# note\n" +
             Record(0, 1, {2}) + "\r\n" + kEnd + "\r\n",
         CONV_OK,
         0,
         {1, 2}},
        {"text after the checksum is ignored",
         Lines({Record(0, 0, {1}) + " ; first", Record(0, 1, {2}) + "ZZ", kEnd + "\t"}),
         CONV_OK,
         0,
         {1, 2}},
        {"records after the end record are not read",
         Lines({Record(0, 0, {1}), kEnd, Record(0, 0x10, {2}), ":0100000000FE"}),
         CONV_OK,
         0,
         {1}},
        {"a linear record without its 2 bytes would take its value from the checksum",
         Lines({":00000004FC", Record(0, 0, {1})}),
         CONV_ERR_HEX_INVALID,
         0,
         {}},
        {"a segment record with 1 byte",
         Lines({":0100000210ED", Record(0, 0, {1})}),
         CONV_ERR_HEX_INVALID,
         0,
         {}},
        {"a linear record with 3 bytes takes its value from the first 2",
         Lines({":03000004000102F6", Record(0, 0, {1})}),
         CONV_OK,
         0x00010000,
         {1}},
        {"a byte-order mark before the linear record is passed over",
         "\xEF\xBB\xBF" + Lines({Linear(0x0800), Record(0, 0x10, {1, 2}), kEnd}), CONV_OK,
         0x08000010, Bytes{1, 2}},
        {"a byte-order mark after the first line is no mark",
         Lines({Record(0, 0, {1})}) + "\xEF\xBB\xBF" + Lines({Record(0, 1, {2})}), CONV_OK, 0,
         Bytes{1}},
        {"a line longer than 1023 characters is read in pieces",
         std::string(1023, ';') + Record(0, 0, {0x55}) + "\r\n",
         CONV_OK,
         0,
         {0x55}},
    });
}

TEST(HexReader, RefusesInvalidRecords) {
    // A refusal must also discard what was read before it: the last row has 16 good bytes ahead of
    // the bad record and still expects an empty BIN file. In the row with 1023 semicolons the bad
    // record starts a new piece, so it is judged as a record and not skipped as the tail of a
    // comment. The binary row gives its length of 5 because the text holds a zero byte, where a
    // plain C string would end.
    CheckReadCases({
        {"bad checksum before the end record",
         Lines({":0100000000FE", kEnd}),
         CONV_ERR_HEX_INVALID,
         0,
         {}},
        {"record type 06", Lines({Record(6, 0, {}), kEnd}), CONV_ERR_HEX_INVALID, 0, {}},
        {"colon alone", Lines({":"}), CONV_ERR_HEX_INVALID, 0, {}},
        // No record line at all: nothing says this is a HEX file.
        {"empty file", "", CONV_ERR_HEX_INVALID, 0, {}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", CONV_ERR_HEX_INVALID, 0, {}},
        {"text without a colon", "root:x:0:0:root:/root:/bin/bash\n", CONV_ERR_HEX_INVALID, 0, {}},
        {"binary bytes", std::string("\x7F\x00\xFF\x01\x02", 5), CONV_ERR_HEX_INVALID, 0, {}},
        {"line too short for its count", Lines({":0200000001FD"}), CONV_ERR_HEX_INVALID, 0, {}},
        {"header digit not hexadecimal", Lines({":0G0000000000"}), CONV_ERR_HEX_INVALID, 0, {}},
        {"blank inside the digits", Lines({":01000000 01FE"}), CONV_ERR_HEX_INVALID, 0, {}},
        {"data digit not hexadecimal", Lines({":010000000GFE"}), CONV_ERR_HEX_INVALID, 0, {}},
        {"the piece after 1023 characters is a bad record",
         std::string(1023, ';') + ":zz\r\n",
         CONV_ERR_HEX_INVALID,
         0,
         {}},
        {"invalid record after good data",
         Lines({Record(0, 0, Counting(16)), ":10001000000102030405060708090A0B0C0D0E0F00"}),
         CONV_ERR_HEX_INVALID,
         0,
         {}},
    });
}

// The data digits are decoded in blocks: every count, either case, and a bad character at every
// data position (each side of a block's edge included) is refused, whatever block it falls in.
TEST(HexRecordDecoder, DecodesEveryCountAndRefusesABadDigitAnywhere) {
    // Forty bytes are 80 digits. Going through each count from 0 also covers the digits left over
    // when the count doesn't fill a block.
    for (unsigned count = 0; count <= 40; ++count) {
        Bytes data(count);
        // The factor 37 is odd, so no two bytes of a record are equal and a swapped or repeated
        // byte shows up in the comparison.
        for (unsigned i = 0; i < count; ++i)
            data[i] = static_cast<uint8_t>(i * 37 + count);
        for (bool lower : {false, true}) {
            std::string line = Record(HEX_DATA, 0x1234, data);
            // Only letters change. The checksum is taken over the byte values, so the line stays
            // valid in lower case.
            if (lower)
                std::transform(line.begin(), line.end(), line.begin(), ::tolower);
            HexRecord record = {};
            ASSERT_TRUE(DecodeHexRecord(line.data(), line.size(), &record)) << line;
            EXPECT_EQ(record.count, count);
            EXPECT_EQ(record.address, 0x1234);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), record.data)) << line;
            // The data digits start at index 9, after the colon, 2 count digits, 4 address digits
            // and 2 type digits. The loop stops before the checksum and doesn't run at all for a
            // count of 0.
            for (size_t at = 9; at < 9 + 2 * count; ++at) {
                // Most of these are the direct neighbours of the valid ranges: '/' and ':' around
                // the digits, '@' and 'G' around A to F, '`' and 'g' around a to f. The byte 0x80
                // is negative where char is signed, which would break a table lookup that uses it
                // without a cast.
                for (char bad : {'G', 'g', '/', ':', '@', '`', ' ', '\x80'}) {
                    std::string broken = line;
                    broken[at] = bad;
                    EXPECT_FALSE(DecodeHexRecord(broken.data(), broken.size(), &record)) << broken;
                }
            }
        }
    }
}

TEST(HexReader, RefusesDataPastTheLastAddress) {
    // The end of a record may be exactly 4 GiB: 0xFFFFFFF0 + 16 = 0x100000000. That sum wraps to 0
    // in 32 bits, so the limit has to be checked in a wider type. With 2 bytes at 0xFFFFFFFF the
    // second one has no address left.
    CheckReadCases({
        {"one byte at the last address",
         Lines({Linear(0xFFFF), Record(0, 0xFFFF, {1}), kEnd}),
         CONV_OK,
         0xFFFFFFFF,
         {1}},
        {"ending at the last address",
         Lines({Linear(0xFFFF), Record(0, 0xFFF0, Counting(16)), kEnd}), CONV_OK, 0xFFFFFFF0,
         Counting(16)},
        {"running past the last address",
         Lines({Linear(0xFFFF), Record(0, 0xFFFF, {1, 2})}),
         CONV_ERR_ADDRESS_4G,
         0,
         {}},
        {"a full segment past the last address",
         Lines({Linear(0xFFFF), Record(0, 0xFFF8, Counting(255))}),
         CONV_ERR_ADDRESS_4G,
         0,
         {}},
        // From 0 to the last address is 4 GiB, one more than a length can hold.
        {"the whole address space",
         Lines({Record(0, 0, {1}), Linear(0xFFFF), Record(0, 0xFFFF, {2})}),
         CONV_ERR_ADDRESS_4G,
         0,
         {}},
    });
}

TEST(HexReader, SameResultWhateverTheCaseAndLineEnding) {
    // The base, the data and one offset contain hexadecimal letters, so changing the case touches
    // the address fields as well as the bytes. The higher record comes first, so the lowest
    // address isn't simply that of the first record.
    const std::initializer_list<std::string> records = {
        Linear(0x0ABC), Record(0, 0xFFF0, {0xAB, 0xCD, 0xEF}), Record(0, 0x00FA, {0xFE, 0xDC}),
        Record(5, 0, {0xDE, 0xAD, 0xBE, 0xEF}), kEnd};
    const std::string upperCrlf = Lines(records);
    std::string lowerCrlf = upperCrlf;
    std::transform(lowerCrlf.begin(), lowerCrlf.end(), lowerCrlf.begin(), ::tolower);
    const std::string upperLf = Lines(records, "\n");
    std::string lowerLf = upperLf;
    std::transform(lowerLf.begin(), lowerLf.end(), lowerLf.begin(), ::tolower);
    const std::string upperCr = Lines(records, "\r");
    // Uses all three line endings in one file and leaves the last line without one, so the end
    // record must also be recognised at the end of the file.
    const std::string mixed = Linear(0x0ABC) + "\r" + Record(0, 0xFFF0, {0xAB, 0xCD, 0xEF}) + "\n" +
                              Record(0, 0x00FA, {0xFE, 0xDC}) + "\r\n" +
                              Record(5, 0, {0xDE, 0xAD, 0xBE, 0xEF}) + "\r" + kEnd;
    const auto expected = ConvertHex(upperCrlf);
    ASSERT_EQ(expected.rc, CONV_OK);
    // The last byte is at 0xFFF2 and the first at 0x00FA, so the image has 0xFFF3 - 0xFA = 0xFEF9
    // bytes. The base 0x0ABC0000 moves both ends and cancels out.
    ASSERT_EQ(expected.bin.size(), 0xFFF3u - 0xFA);
    for (const std::string& variant : {lowerCrlf, upperLf, lowerLf, upperCr, mixed}) {
        const auto out = ConvertHex(variant);
        EXPECT_EQ(out.rc, CONV_OK);
        EXPECT_EQ(out.bin, expected.bin);
        const auto extent = ScanHex(variant);
        EXPECT_EQ(extent.lowest, 0x0ABC00FAu);
        EXPECT_EQ(extent.length, 0xFFF3u - 0xFA);
    }
}

// CR-only lines in a file longer than the reader's buffer: every record is read, across refills,
// also where a CR LF is cut between two reads.
TEST(HexReader, ReadsCrOnlyLinesAcrossTheBuffer) {
    std::vector<std::string> records{Linear(0x0800)};
    Bytes image;
    // Stops below 0x10000, so the cast to uint16_t loses nothing and the single linear record at
    // the top is enough for all 4096 data records.
    for (uint32_t address = 0; address < 0x10000; address += 16) {
        // The first byte is the record's number modulo 256, so neighbouring records differ and one
        // that is lost or read twice at a refill changes the image.
        const Bytes data = Counting(16, static_cast<uint8_t>(address >> 4));
        records.push_back(Record(0, static_cast<uint16_t>(address), data));
        image.insert(image.end(), data.begin(), data.end());
    }
    records.push_back(kEnd);
    for (const char* ending : {"\r", "\n", "\r\n"}) {
        std::string hex;
        for (const std::string& record : records)
            hex += record + ending;
        const auto out = ConvertHex(hex);
        // PrintToString shows the control characters as escapes, so the message tells which ending
        // failed.
        EXPECT_EQ(out.rc, CONV_OK) << testing::PrintToString(ending);
        EXPECT_EQ(out.bin, image) << testing::PrintToString(ending);
    }
}

struct DetailCase {
    const char* what;
    std::string hex;
    ResultCode rc;
    // 0 means that the fault belongs to the file as a whole, as when it holds no record at all.
    uint64_t line;
    const char* reason;
};

// Beside the code, where and why: the line (counted from 1 over CR, LF and CR LF ends) and the
// reason, the same from HexScan and Hex2Bin.
TEST(HexReader, SaysWhereAndWhy) {
    // Columns count from 1 with the colon as column 1, so the G in :0100000G00FF is in column 9.
    // The data count comes from the digits: 12 digits are 6 bytes, less 5 for count, address, type
    // and checksum, which leaves 1. The control character's text is split in two because a \x
    // escape would otherwise swallow the hexadecimal digits after it.
    const DetailCase cases[] = {
        {"checksum", Lines({Record(0, 0, {1}), ":0100000000FE", kEnd}), CONV_ERR_HEX_INVALID, 2,
         "checksum FE, the record needs FF"},
        {"bad character", Lines({":0100000G00FF"}), CONV_ERR_HEX_INVALID, 1,
         "bad character 'G' in column 9"},
        {"bad control character",
         Lines({":01000000\x01"
                "00FF"}),
         CONV_ERR_HEX_INVALID, 1, "bad character 0x01 in column 10"},
        {"odd digit count", Lines({Record(0, 0, {1}), ":0100000000F"}), CONV_ERR_HEX_INVALID, 2,
         "odd digit count (11)"},
        {"count larger than the line", Lines({":0200000001FD"}), CONV_ERR_HEX_INVALID, 1,
         "count 02 does not match the line (1 data byte)"},
        {"count smaller than the line", Lines({":0100000001020304F5"}), CONV_ERR_HEX_INVALID, 1,
         "count 01 does not match the line (4 data bytes)"},
        {"colon alone", Lines({":"}), CONV_ERR_HEX_INVALID, 1, "too short for a record (0 digits)"},
        {"blank inside the digits", Lines({":01000000 01FE"}), CONV_ERR_HEX_INVALID, 1,
         "too short for a record (8 digits)"},
        {"unknown record type", Lines({Record(0, 0, {1}), Record(6, 0, {})}), CONV_ERR_HEX_INVALID,
         2, "unknown record type 06"},
        {"address past 4 GiB", Lines({Linear(0xFFFF), Record(0, 0xFFFF, {1, 2})}),
         CONV_ERR_ADDRESS_4G, 2, "address past 4 GiB: 2 bytes at 0xFFFFFFFF"},
        {"no record at all", "[boot]\nimage=fw.bin\n", CONV_ERR_HEX_INVALID, 0, "no record at all"},
        {"empty file", "", CONV_ERR_HEX_INVALID, 0, "no record at all"},
        {"CR-only lines are counted", "; one\r; two\r" + Record(0, 0, {1}) + "\r:00000001FE\r",
         CONV_ERR_HEX_INVALID, 4, "checksum FE, the record needs FF"},
        {"CR LF and LF lines are counted",
         "; one\r\n\r\n\n" + Record(0, 0, {1}) + "\n:0100000G00FF\r\n", CONV_ERR_HEX_INVALID, 5,
         "bad character 'G' in column 9"},
        {"a byte-order mark is no line", "\xEF\xBB\xBF" + Lines({":0100000000FE"}),
         CONV_ERR_HEX_INVALID, 1, "checksum FE, the record needs FF"},
        {"a line read in pieces is one line", Lines({std::string(1500, ';'), Record(6, 0, {})}),
         CONV_ERR_HEX_INVALID, 2, "unknown record type 06"},
    };
    for (const DetailCase& c : cases) {
        testfiles::TempDir dir;
        testfiles::WriteText(dir / "in.hex", c.hex);
        FILE* source = std::fopen((dir / "in.hex").c_str(), "rb");
        uint32_t length = 0;
        uint32_t lowest = 0;
        ResultDetail scanned;
        EXPECT_EQ(HexScan(source, &length, &lowest, kNoStop, &scanned), c.rc) << c.what;
        // The scan leaves the stream further on. The rewind returns it to the first byte and
        // clears the end-of-file and error flags, so the conversion meets the same text.
        std::rewind(source);
        FILE* dest = std::fopen((dir / "out.bin").c_str(), "wb");
        // A second object, so that details left by the scan can't pass for those of the
        // conversion.
        ResultDetail converted;
        EXPECT_EQ(Hex2Bin(source, dest, kNoStop, &converted), c.rc) << c.what;
        std::fclose(source);
        std::fclose(dest);
        for (const ResultDetail& detail : {scanned, converted}) {
            EXPECT_EQ(detail.line, c.line) << c.what;
            EXPECT_EQ(detail.header, -1) << c.what;
            EXPECT_EQ(detail.reason, c.reason) << c.what;
        }
    }
}

// Reads one byte without loading the whole 128 MiB file. Past the end, get returns EOF, which the
// cast turns into 0xFF, the same as a fill byte, so the caller checks the file's size first.
uint8_t ByteAt(const std::string& path, std::streamoff offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    return static_cast<uint8_t>(in.get());
}

TEST(Hex2Bin, AcceptsAnImageOfExactly128MiB) {
    testfiles::TempDir dir;
    // Two one-byte records 128 MiB apart: the image spans 0x8000000 bytes.
    testfiles::WriteText(dir / "in.hex",
                         Lines({Record(0, 0, {0x11}), Linear(0x07FF), Record(0, 0xFFFF, {0x22})}));
    FILE* in = std::fopen((dir / "in.hex").c_str(), "rb");
    FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
    EXPECT_EQ(Hex2Bin(in, out, kNoStop), CONV_OK);
    std::fclose(in);
    // Buffered output reaches the file at the latest on close, so the size and the bytes are
    // looked at only after this.
    std::fclose(out);
    ASSERT_EQ(std::filesystem::file_size(dir / "out.bin"), MAX_HEX_IMAGE_SIZE);
    // Both data bytes sit at the very ends of the image, at 0 and 0x07FFFFFF, and the byte next to
    // each must be fill.
    EXPECT_EQ(ByteAt(dir / "out.bin", 0), 0x11);
    EXPECT_EQ(ByteAt(dir / "out.bin", 1), 0xFF);
    EXPECT_EQ(ByteAt(dir / "out.bin", MAX_HEX_IMAGE_SIZE - 2), 0xFF);
    EXPECT_EQ(ByteAt(dir / "out.bin", MAX_HEX_IMAGE_SIZE - 1), 0x22);
}

TEST(Hex2Bin, RefusesAnImageOneByteOver128MiB) {
    // The linear record puts the second byte at 0x08000000, one address higher than in the test
    // before, so the image has 0x08000001 bytes. The scan still accepts it, because the size limit
    // belongs to Hex2Bin.
    const std::string hex = Lines({Record(0, 0, {0x11}), Linear(0x0800), Record(0, 0, {0x22})});
    const auto extent = ScanHex(hex);
    EXPECT_EQ(extent.rc, CONV_OK);
    EXPECT_EQ(extent.length, MAX_HEX_IMAGE_SIZE + 1);
    const auto out = ConvertHex(hex);
    EXPECT_EQ(out.rc, CONV_ERR_HEX_TOO_BIG);
    EXPECT_TRUE(out.bin.empty());
}

TEST(HexScan, LeavesTheStreamAfterTheEndRecord) {
    testfiles::TempDir dir;
    const std::string head = Lines({Record(0, 0, {1}), kEnd});
    testfiles::WriteText(dir / "in.hex", head + "not read\r\n");
    FILE* in = std::fopen((dir / "in.hex").c_str(), "rb");
    uint32_t length = 0, lowest = 0;
    EXPECT_EQ(HexScan(in, &length, &lowest, kNoStop), CONV_OK);
    // The position must be just behind the line ending of the end record, even if the reader has
    // taken more of the file into its buffer.
    EXPECT_EQ(ftello(in), static_cast<off_t>(head.size()));
    std::fclose(in);
}

TEST(HexReader, RefusesMissingArguments) {
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "in.hex", Lines({kEnd}));
    FILE* in = std::fopen((dir / "in.hex").c_str(), "rb");
    FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
    uint32_t value = 0;
    // Each call leaves out one pointer and passes valid ones for the rest, so every check has to
    // work by itself.
    EXPECT_EQ(HexScan(nullptr, &value, &value, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(HexScan(in, nullptr, &value, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(HexScan(in, &value, nullptr, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(Hex2Bin(nullptr, out, kNoStop), CONV_ERR_BAD_PARAM);
    EXPECT_EQ(Hex2Bin(in, nullptr, kNoStop), CONV_ERR_BAD_PARAM);
    std::fclose(in);
    std::fclose(out);
}

// Runs Hex2Bin on a scripted source into a real file; returns the result and the file's bytes.
hexfixtures::HexToBin ConvertScripted(teststreams::ScriptedSource& source,
                                      const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    FILE* in = teststreams::OpenSource(source);
    FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
    const ResultCode rc = Hex2Bin(in, out, stop);
    std::fclose(in);
    std::fclose(out);
    // The file is read while dir is still in scope, and after the fclose that flushed it.
    return {rc, testfiles::ReadFile(dir / "out.bin")};
}

// The image runs from 0x10 to 0x20, which is 17 bytes: 1, 2, then 14 of fill, then 3. kEnd has to
// be defined above this line, because globals of one source file are initialised in the order they
// are written.
const std::string kTwoRecords = Lines({Record(0, 0x10, {1, 2}), Record(0, 0x20, {3}), kEnd});

// The reader never clears the flag it is given: a request made before the run stops it at its
// first line (the window's worker clears its flag before it calls the reader).
TEST(Hex2Bin, StopRequestedBeforeTheRunStopsIt) {
    const std::atomic<bool> stop{true};
    const auto out = ConvertHex(kTwoRecords, stop);
    EXPECT_EQ(out.rc, CONV_ERR_STOPPED);
    EXPECT_TRUE(out.bin.empty());
    EXPECT_EQ(ScanHex(kTwoRecords, stop).rc, CONV_ERR_STOPPED);
}

TEST(Hex2Bin, StopsInEitherPassAndWritesNothing) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    for (bool secondPass : {false, true}) {
        std::atomic<bool> stop{false};
        teststreams::ScriptedSource source;
        source.text = kTwoRecords;
        // Raises the flag from inside a read, at a known point of the run: before the rewind for
        // the scan, after it for the second pass. The flag is captured by reference so that
        // Hex2Bin sees the change.
        source.onRead = [secondPass, &stop](const teststreams::ScriptedSource& s, off_t) {
            if (s.rewound == secondPass)
                stop = true;
        };
        const auto out = ConvertScripted(source, stop);
        EXPECT_EQ(out.rc, CONV_ERR_STOPPED) << (secondPass ? "second pass" : "scan");
        // Holds for the second pass too, where the extent is already known: a stopped run leaves
        // no partial image and no fill behind.
        EXPECT_TRUE(out.bin.empty());
    }
}

// The scan sees kTwoRecords and fixes the image at 0x10 to 0x20, and the second pass then reads
// other text. Two bytes at 0x20 end one byte beyond the image and 0x0F lies one byte before it, so
// both are refused. One byte at 0x11 fits and gives 1 byte of fill, the 9 and 15 more of fill,
// still 17 bytes.
TEST(Hex2Bin, RefusesAFileThatChangedBetweenThePasses) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    struct {
        const char* what;
        std::string changed;
        ResultCode rc;
        Bytes image;
    } const cases[] = {
        {"data above the image", Lines({Record(0, 0x20, {1, 2}), kEnd}), CONV_ERR_HEX_INVALID, {}},
        {"data below the image", Lines({Record(0, 0x0F, {1}), kEnd}), CONV_ERR_HEX_INVALID, {}},
        {"data past the last address",
         Lines({Linear(0xFFFF), Record(0, 0xFFFF, {1, 2})}),
         CONV_ERR_HEX_INVALID,
         {}},
        {"a bad record", Lines({":0100000000FE"}), CONV_ERR_HEX_INVALID, {}},
        {"less data inside the image", Lines({Record(0, 0x11, {9})}), CONV_OK,
         Concat({Gap(1), {9}, Gap(15)})},
    };
    for (const auto& c : cases) {
        teststreams::ScriptedSource source;
        source.text = kTwoRecords;
        // Takes effect once Hex2Bin goes back to the start for its second pass, so the change
        // falls between the passes.
        source.textAfterRewind = c.changed;
        const auto out = ConvertScripted(source);
        EXPECT_EQ(out.rc, c.rc) << c.what;
        EXPECT_EQ(out.bin, c.image) << c.what;
    }
}

TEST(HexReader, ReportsAnUnreadableSource) {
    SKIP_ON_WINDOWS("a folder can't be opened as a stream there");
    testfiles::TempDir dir;
    std::filesystem::create_directory(dir / "folder.hex");
    // On Linux a folder can be opened for reading and only the read fails, so the error comes from
    // the stream and not from fopen.
    FILE* in = std::fopen((dir / "folder.hex").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    uint32_t length = 0, lowest = 0;
    EXPECT_EQ(HexScan(in, &length, &lowest, kNoStop), CONV_ERR_READ_SOURCE);
    // Clears the error flag that the failed scan left on the stream, so Hex2Bin has to run into
    // the read error itself.
    std::rewind(in);
    FILE* out = std::fopen((dir / "out.bin").c_str(), "wb");
    EXPECT_EQ(Hex2Bin(in, out, kNoStop), CONV_ERR_READ_SOURCE);
    std::fclose(in);
    std::fclose(out);
    EXPECT_TRUE(testfiles::ReadFile(dir / "out.bin").empty());
}

TEST(HexReader, ReportsAReadErrorPartWay) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    teststreams::ScriptedSource source;
    source.text = kTwoRecords;
    // Both data records can be read before the failure. A missing end record is accepted, so a
    // reader that took the error for the end of the file would report success here.
    source.failAt = static_cast<off_t>(kTwoRecords.find(kEnd));
    const auto out = ConvertScripted(source);
    EXPECT_EQ(out.rc, CONV_ERR_READ_SOURCE);
    EXPECT_TRUE(out.bin.empty());
}

TEST(Hex2Bin, ReportsAFullDevice) {
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "in.hex", kTwoRecords);
    FILE* in = std::fopen((dir / "in.hex").c_str(), "rb");
    // On Linux this device opens normally and refuses writes as if the disk were full. The 17-byte
    // image would fit in a usual stdio buffer, where the failure appears only on a flush, so
    // Hex2Bin has to learn of it before it returns and can't leave it to the caller's fclose.
    FILE* out = std::fopen("/dev/full", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Hex2Bin(in, out, kNoStop), CONV_ERR_WRITE_DEST);
    std::fclose(in);
    std::fclose(out);
}

} // namespace
