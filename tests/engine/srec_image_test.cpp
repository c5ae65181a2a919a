// The S-record reader's rules and errors, and the writer's record types, widths and refusals;
// the byte-for-byte comparison with SRecord and binutils is in the morvane-cli tests.
#include "formats/srec/srec_image.h"
#include "no_stop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Read {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    MemoryImage image;
};

// Goes through a real temporary file, which is deleted when closed. The rewind is needed both to
// start at the first byte and because C asks for a repositioning between writing and reading one
// stream.
Read ReadText(const std::string& text) {
    Read read;
    FILE* stream = std::tmpfile(); // binary on every system, unlike a text-mode memory stream
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    read.code = ReadSrecImage(stream, read.image, kNoStop, &read.detail);
    std::fclose(stream);
    return read;
}

// The two pointers are optional, so a test of the output alone can leave them out. After a refusal
// the returned text is whatever had been written, and the tests look at code and detail instead.
std::string WriteText(const MemoryImage& image, const SrecImageOptions& options,
                      ResultCode* code = nullptr, ResultDetail* detail = nullptr) {
    FILE* stream = std::tmpfile();
    const ResultCode written = WriteSrecImage(image, stream, options, kNoStop, detail);
    if (code)
        *code = written;
    std::string text;
    std::rewind(stream);
    // c is an int so that a byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

TEST(SrecReader, AcceptsLowerCaseCrLfBlankLinesCommentsCtrlZAndAMissingCount) {
    // One record of each address width: S1 with two bytes, S2 with three, S3 with four. There is
    // no S5 record, and the S7 at the end gives the start address.
    const Read read = ReadText("# made by the build, 12:30\n"
                               "S00600004844521B\r\n"
                               "s1070000a1b2c3d40e\r\n"
                               "\n"
                               "S20801000000010203F0\n"
                               "S30900020000aabbccddE6\n"
                               "S70500020000F8\n"
                               "\x1A");
    ASSERT_EQ(read.code, CONV_OK) << read.detail.line << ": " << read.detail.reason;
    // The three records lie apart, at 0, 0x10000 and 0x20000, so they stay separate ranges.
    ASSERT_EQ(read.image.ranges().size(), 3u);
    EXPECT_EQ(read.image.ranges()[0].bytes, (ImageBytes{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(read.image.ranges()[1].address, 0x010000u);
    EXPECT_EQ(read.image.ranges()[2].address, 0x00020000u);
    EXPECT_EQ(read.image.start, 0x00020000u);
}

TEST(SrecReader, ErrorsNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        uint64_t line;
        const char* reason;
    };
    // The checksum is the complement of the low byte of the sum: 07+00+00+A1+B2+C3+D4 is 0x2F1, so
    // F1 gives 0E. The count 07 covers two address bytes, four data bytes and the checksum. Rows
    // about other faults carry a matching checksum where they can, so that the intended rule is
    // the one that refuses them: S5030002FA is sound in itself but follows a single data record.
    const Case cases[] = {
        {"S0030000FC\nS1070000A1B2C3D4E8\n", 2, "checksum E8, the record needs 0E"},
        {"S1070000A1B2C3D40E\nS5030002FA\n", 2, "count record says 2 data records"},
        {"S1070000A1B2C3D40\n", 1, "odd number of hex digits"},
        {"S1080000A1B2C3D40E\n", 1, "byte count 8 does not match"},
        {"S1070000A1B2C3D40E\nS1050002C3D560\n", 2,
         "data at 0x00000003 given twice with different values"},
        {"S4030000FC\n", 1, "reserved"},
        {"S1070000A1G2C3D40E\n", 1, "not a hex digit"},
        // Text before the first record is a comment; without any record the file is refused.
        {":0400000001020304F2\n", 0, "no record at all"},
        {"S1070000A1B2C3D40E\n:0400000001020304F2\n", 2, "not an S-record"},
        {"S1070000A1B2C3D40E\n\x1A\nS1070004A1B2C3D40A\n", 3,
         "text after the end-of-file mark Ctrl-Z"},
    };
    for (const Case& c : cases) {
        const Read read = ReadText(c.text);
        EXPECT_EQ(read.code, CONV_ERR_SREC_INVALID) << c.text;
        EXPECT_EQ(read.detail.line, c.line) << c.text;
        // Looks for the reason anywhere in the message, so the wording around it may change.
        EXPECT_NE(read.detail.reason.find(c.reason), std::string::npos)
            << c.text << " -> " << read.detail.reason;
    }
}

// Files joined end to end (cat boot.s19 app.s19): everything is read, the first start address
// stays, each file's count record counts its own data records; bytes given twice alike are fine.
TEST(SrecReader, ReadsOnAfterATerminationRecord) {
    // The second file's S105 record repeats C3 D4 at addresses 2 and 3, where the first file
    // already put them, so it adds no range. Its count record says 2, not 3, because counting
    // starts afresh after the S9 record. The later start address 0x10 is read but doesn't replace
    // 0.
    const Read read = ReadText("S00600004844521B\n"
                               "S1070000A1B2C3D40E\n"
                               "S5030001FB\n"
                               "S9030000FC\n"
                               "S00600004844521B\n"
                               "S1050002C3D461\n"
                               "S1070010A1B2C3D4FE\n"
                               "S5030002FA\n"
                               "S9030010EC\n");
    ASSERT_EQ(read.code, CONV_OK) << read.detail.line << ": " << read.detail.reason;
    ASSERT_EQ(read.image.ranges().size(), 2u);
    EXPECT_EQ(read.image.ranges()[0].bytes, (ImageBytes{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(read.image.ranges()[1].address, 0x10u);
    EXPECT_EQ(read.image.start, 0u);
}

TEST(SrecWriter, WidthFromTheHighestAddressOrAsAsked) {
    MemoryImage image;
    const uint8_t bytes[3] = {1, 2, 3};
    image.Write(0xFFFE, bytes, 3, OverlapPolicy::Error);
    // 0xFFFE..0x10000 needs three address bytes; the start record follows the width.
    image.start = 0x1234;
    // With default options the three bytes fit one S2 record: count 07 is three address bytes,
    // three data bytes and the checksum. The start record is an S8 to match.
    EXPECT_EQ(WriteText(image, {}), "S0030000FC\n"
                                    "S20700FFFE010203F5\n"
                                    "S5030001FB\n"
                                    "S804001234B5\n");
    // Four address bytes and two data bytes per record split the data into 2 + 1, so the count
    // record says 2. The final false leaves out the start record, though the image has a start
    // address.
    EXPECT_EQ(WriteText(image, {4, 2, "HDR", false}), "S00600004844521B\n"
                                                      "S3070000FFFE0102F8\n"
                                                      "S3060001000003F5\n"
                                                      "S5030002FA\n");
    ResultCode code = CONV_OK;
    ResultDetail detail;
    // The last byte is at 0x10000, one past what two address bytes reach, so the writer refuses
    // the width instead of cutting the address.
    WriteText(image, {2, 32, "", true}, &code, &detail);
    EXPECT_EQ(code, CONV_ERR_BAD_PARAM);
    EXPECT_EQ(detail.reason, "S1 records address 64 KiB: use --srec-address-bytes 3 or 4");
    // 0x1000000 is the first address that three bytes can't hold.
    image.Write(0x1000000, bytes, 1, OverlapPolicy::Error);
    WriteText(image, {3, 32, "", true}, &code, &detail);
    EXPECT_EQ(code, CONV_ERR_BAD_PARAM);
    // code already held this error from the call before, so it is the new reason that proves the
    // second refusal.
    EXPECT_EQ(detail.reason, "S2 records address 16 MiB: use --srec-address-bytes 4");
}

} // namespace
