// DfuSe files: read back by a reader written here from the published layout (ST's DfuSe file
// format: prefix, target prefix, image elements; the USB DFU suffix), and checked by dfu-util's
// dfu-suffix, which also refuses a file whose bytes no longer match the suffix's CRC.
#include "formats/dfu/dfuse_image.h"
#include "no_stop.h"
#include "section_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testfiles::Bytes;
using testfiles::Random;

// Writes images with WriteDfuSeImage and checks the resulting bytes in two independent ways. Cases
// supplies sections and suffix IDs, ImageOf turns the sections into a MemoryImage, and Written
// returns the file as bytes. One test parses those bytes with ReadDfuSe and compares sections and
// IDs, another hands them to dfu-suffix before and after damaging a byte, and the last expects a
// refusal that leaves no output.
struct DfuCase {
    const char* what;
    Sections sections;
    DfuSuffixIds ids;
};

// The ranges are ascending with gaps between them, so each should come back as an element of its
// own. The last case is the smallest file ReadDfuSe accepts: 11 + 274 + 16 = 301 bytes with no
// elements.
std::vector<DfuCase> Cases() {
    return {
        {"one range, the STM32 boot loader's IDs", {{0x08000000, Random(5000, 1)}}, {}},
        {"three ranges, other IDs",
         {{0x08000000, Random(16, 2)}, {0x08004000, Random(1, 3)}, {0x1FFF7800, Random(40, 4)}},
         {0x1209, 0x0001, 0x0100}},
        {"no data", {}, {0xFFFF, 0xFFFF, 0x0000}},
    };
}

Bytes Written(const MemoryImage& image, const DfuSuffixIds& ids, ResultCode* code = nullptr,
              ResultDetail* detail = nullptr) {
    FILE* stream = std::tmpfile();
    const ResultCode written = WriteDfuSeImage(image, stream, ids, kNoStop, detail);
    if (code)
        *code = written;
    // The position after writing is the length, so it has to be taken before the rewind. If
    // nothing was written it is 0 and the result is empty, which the refusal test relies on.
    Bytes bytes(static_cast<size_t>(std::ftell(stream)));
    std::rewind(stream);
    // Shrinks to what was really read, so a short read shows up as missing bytes and not as
    // trailing zeros.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    std::fclose(stream);
    return bytes;
}

// Assembles `size` bytes, at most 4, lowest first: 1A 01 gives 0x011A. The checked at() throws on
// an offset past the end instead of reading beyond it.
uint32_t Little(const Bytes& bytes, size_t at, unsigned size) {
    uint32_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

// The DFU suffix's CRC, bit by bit: reflected 0xEDB88320 from 0xFFFFFFFF, not inverted.
uint32_t DfuCrc(const Bytes& bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        // The CRC is reflected, so each byte enters at the low end and the bits leave to the
        // right.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return crc;
}

struct DfuFile {
    Sections elements;
    DfuSuffixIds ids;
};

// Reads `bytes` by the layout, failing the test at the first field that is not as it must be.
DfuFile ReadDfuSe(const Bytes& bytes) {
    DfuFile file;
    EXPECT_GE(bytes.size(), 11u + 274u + 16u);
    // EXPECT_GE only records a failure and carries on, so this return is what keeps the fixed
    // offsets below inside the buffer.
    if (bytes.size() < 11 + 274 + 16)
        return file;
    const size_t suffix = bytes.size() - 16;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "DfuSe");
    EXPECT_EQ(bytes[5], 0x01);              // bVersion
    EXPECT_EQ(Little(bytes, 6, 4), suffix); // DFUImageSize: all but the suffix
    EXPECT_EQ(bytes[10], 1);                // bTargets
    EXPECT_EQ(std::string(bytes.begin() + 11, bytes.begin() + 17), "Target");
    EXPECT_EQ(bytes[17], 0);             // bAlternateSetting
    EXPECT_EQ(Little(bytes, 18, 4), 0u); // bTargetNamed
    // The target prefix starts at 11; its signature, alternate setting, named flag and 255-byte
    // name take 6 + 1 + 4 + 255 = 266 bytes, then come the size and the element count.
    const uint32_t targetSize = Little(bytes, 11 + 266, 4);
    const uint32_t elements = Little(bytes, 11 + 270, 4);
    EXPECT_EQ(targetSize, suffix - 11 - 274);
    size_t at = 11 + 274;
    // The bound on `at` stops a wrong element count from running into the suffix.
    for (uint32_t i = 0; i < elements && at + 8 <= suffix; ++i) {
        const uint32_t address = Little(bytes, at, 4), size = Little(bytes, at + 4, 4);
        at += 8;
        EXPECT_LE(at + size, suffix);
        if (at + size > suffix)
            break;
        file.elements.push_back({address, Bytes(bytes.begin() + at, bytes.begin() + at + size)});
        at += size;
    }
    // The elements must end exactly at the suffix, which catches both leftover bytes and a count
    // that is too large.
    EXPECT_EQ(at, suffix);
    // The suffix stores device, product, vendor in that order, the reverse of the initialiser
    // here.
    file.ids = {static_cast<uint16_t>(Little(bytes, suffix + 4, 2)),
                static_cast<uint16_t>(Little(bytes, suffix + 2, 2)),
                static_cast<uint16_t>(Little(bytes, suffix, 2))};
    EXPECT_EQ(Little(bytes, suffix + 6, 2), 0x011Au); // bcdDFU of DfuSe
    EXPECT_EQ(std::string(bytes.begin() + suffix + 8, bytes.begin() + suffix + 11), "UFD");
    EXPECT_EQ(bytes[suffix + 11], 16);
    // The CRC covers the whole file except its own four bytes, so the first 12 bytes of the suffix
    // are included.
    EXPECT_EQ(Little(bytes, suffix + 12, 4), DfuCrc(bytes, suffix + 12));
    return file;
}

TEST(DfuSeImage, TheLayoutReadsBackAsTheImageWithItsIds) {
    for (const DfuCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const MemoryImage image = ImageOf(c.sections);
        const Bytes bytes = Written(image, c.ids);
        EXPECT_EQ(bytes.size(), DfuSeOutputSize(image));
        const DfuFile file = ReadDfuSe(bytes);
        EXPECT_EQ(file.elements, c.sections);
        EXPECT_EQ(file.ids.vendor, c.ids.vendor);
        EXPECT_EQ(file.ids.product, c.ids.product);
        EXPECT_EQ(file.ids.device, c.ids.device);
    }
}

TEST(DfuSeImage, DfuSuffixChecksTheSuffixAndItsCrc) {
    NEED_TOOL("dfu-suffix", "dfu-util");
    testfiles::TempDir dir;
    for (const DfuCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Written(ImageOf(c.sections), c.ids);
        testfiles::WriteFile(dir / "image.dfu", bytes);
        const std::string check =
            "dfu-suffix --check '" + (dir / "image.dfu") + "' >'" + (dir / "out.txt") + "' 2>&1";
        ASSERT_EQ(testfiles::Run(check), 0) << testfiles::ReadText(dir / "out.txt");
        const std::string report = testfiles::ReadText(dir / "out.txt");
        char ids[128];
        // The three lines are searched for as one block, so their order, tabs and four-digit hex
        // must match the tool's report.
        std::snprintf(ids, sizeof ids,
                      "BCD device:\t0x%04X\nProduct ID:\t0x%04X\nVendor ID:\t0x%04X", c.ids.device,
                      c.ids.product, c.ids.vendor);
        EXPECT_NE(report.find(ids), std::string::npos) << report;
        // One byte changed before the suffix: the CRC no longer matches.
        bytes[bytes.size() / 2] ^= 0x01;
        testfiles::WriteFile(dir / "image.dfu", bytes);
        EXPECT_NE(testfiles::Run(check), 0) << testfiles::ReadText(dir / "out.txt");
    }
}

TEST(DfuSeImage, RefusesDataPastFourGibibytesAndWritesNothing) {
    ResultCode code = CONV_OK;
    ResultDetail detail;
    // The first range fits and only the second, at the first address beyond 32 bits, does not; the
    // refusal must come before the first range is written.
    const Bytes bytes =
        Written(ImageOf({{0x0, Random(4, 1)}, {0x100000000, Random(4, 2)}}), {}, &code, &detail);
    EXPECT_EQ(code, CONV_ERR_ADDRESS_4G);
    EXPECT_EQ(detail.reason, "data at 0x100000000 is past the 32-bit addresses of a DfuSe file");
    EXPECT_TRUE(bytes.empty());
}

} // namespace
