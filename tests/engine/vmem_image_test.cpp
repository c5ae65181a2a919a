// Verilog memories: Icarus Verilog's $readmemh and srec_cat's VMEM reader read what the writer
// writes as the image, for every word width and byte order; the refusals leave the stream empty.
#include "formats/hex/hex_image.h"
#include "formats/vmem/vmem_image.h"
#include "no_stop.h"
#include "section_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testfiles::Random;

// One writer run: the sections serve both to build the image and to work out what an outside tool
// must read back, so both sides of a comparison come from the same bytes.
struct OracleCase {
    const char* what;
    Sections sections;
    VmemOptions options;
};

// Every width and byte order; gaps, touching-free ranges and words past the first line.
std::vector<OracleCase> OracleCases() {
    std::vector<OracleCase> cases;
    for (const unsigned width : {1u, 2u, 4u, 8u}) {
        for (const bool big : {false, true}) {
            if (width == 1 && big)
                continue; // a byte has one order
            // Starts are multiples of 8 and lengths multiples of the width, so no range begins or
            // ends inside a word at any width. 40 words make two full lines and a half one, 17
            // words a full line and one more. The highest word address comes with width 1, 0x800 +
            // 16 = 2064, which still fits the bench's 4096 words.
            cases.push_back({big ? "big-endian" : "little-endian",
                             {{0x0, Random(width * 40, width)},
                              {0x200, Random(width, width + 1)},
                              {0x800, Random(width * 17, width + 2)}},
                             {width, big}});
        }
    }
    return cases;
}

// Runs the writer on a temporary file and gives back what it wrote. A refusal that writes nothing
// comes back as an empty string; callers that need the result itself pass `code`.
std::string WrittenText(const MemoryImage& image, const VmemOptions& options,
                        ResultDetail* detail = nullptr, ResultCode* code = nullptr) {
    FILE* stream = std::tmpfile();
    const ResultCode written = WriteVmemImage(image, stream, options, kNoStop, detail);
    if (code)
        *code = written;
    // The position after writing is the number of bytes written, so it has to be taken before the
    // rewind, which also makes the switch from writing to reading legal.
    std::string text(static_cast<size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    std::fclose(stream);
    return text;
}

// Each word as $readmemh holds it: "ADDRESS VALUE" in lower-case hexadecimal, as the test bench
// below prints it (%h: the address's 32 bits, the value's digits).
std::string ReadmemhWords(const Sections& sections, const VmemOptions& options) {
    // Sections must be in ascending order, as the bench prints its memory by rising index, and
    // each length a multiple of the word width, or the byte index below would run past the end.
    std::string text;
    const unsigned width = options.wordBytes;
    for (const auto& [address, bytes] : sections) {
        for (size_t at = 0; at < bytes.size(); at += width) {
            char word[48];
            std::snprintf(word, sizeof word, "%08x ",
                          static_cast<unsigned>((address + at) / width));
            text += word;
            for (unsigned i = 0; i < width; ++i) {
                // The most significant byte is printed first. For bytes 11 22 33 44 in 4-byte
                // words, big-endian takes indices 0 to 3 and gives 11223344, little-endian takes 3
                // down to 0 and gives 44332211.
                const uint8_t byte = bytes[at + (options.bigEndian ? i : width - 1 - i)];
                std::snprintf(word, sizeof word, "%02x", byte);
                text += word;
            }
            text += '\n';
        }
    }
    return text;
}

// Memory words start out as all x, and !== compares x bits literally, so only words that the file
// set are printed and a gap filled by the writer would show up as extra lines.
constexpr const char* kBench = R"(module bench;
  parameter W = 8;
  reg [W-1:0] mem [0:4095];
  integer i, f;
  initial begin
    $readmemh("image.vmem", mem);
    f = $fopen("back.txt", "w");
    for (i = 0; i < 4096; i = i + 1)
      if (mem[i] !== {W{1'bx}}) $fdisplay(f, "%h %h", i, mem[i]);
    $fclose(f);
    $finish;
  end
endmodule
)";

TEST(VmemImage, IcarusVerilogReadsEveryWidthAndByteOrderWithReadmemh) {
    NEED_TOOL("iverilog", "iverilog");
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "bench.v", kBench);
    for (const OracleCase& c : OracleCases()) {
        SCOPED_TRACE(std::to_string(8 * c.options.wordBytes) + "-bit words, " + c.what);
        const MemoryImage image = ImageOf(c.sections);
        const std::string text = WrittenText(image, c.options);
        EXPECT_EQ(text.size(), VmemOutputSize(image, c.options));
        testfiles::WriteText(dir / "image.vmem", text);
        // The bench names its files without a folder, hence the cd. -P overrides W with the width
        // in bits, and -n keeps vvp from waiting at a prompt.
        const std::string run = "cd '" + dir.path().string() + "' && iverilog -Pbench.W=" +
                                std::to_string(8 * c.options.wordBytes) +
                                " -o bench bench.v && vvp -n bench >/dev/null";
        // Stops here on failure, since back.txt could still be the one from the previous case.
        ASSERT_EQ(testfiles::Run(run), 0) << run;
        EXPECT_EQ(testfiles::ReadText(dir / "back.txt"), ReadmemhWords(c.sections, c.options))
            << text;
    }
}

// srec_cat reads a VMEM file big-endian, its word width told by the digits, up to 32 bits;
// -byte-swap turns little-endian words.
TEST(VmemImage, SrecCatReadsEveryWidthAndByteOrder) {
    NEED_TOOL("srec_cat", "srecord");
    testfiles::TempDir dir;
    for (const OracleCase& c : OracleCases()) {
        if (c.options.wordBytes == 8)
            continue; // "value has too many bytes"
        SCOPED_TRACE(std::to_string(8 * c.options.wordBytes) + "-bit words, " + c.what);
        testfiles::WriteText(dir / "image.vmem", WrittenText(ImageOf(c.sections), c.options));
        // Little-endian bytes 11 22 are written as the word 2211, which srec_cat stores as 22 11;
        // swapping within each word restores 11 22.
        const std::string swap = c.options.bigEndian || c.options.wordBytes == 1
                                     ? ""
                                     : " -byte-swap " + std::to_string(c.options.wordBytes);
        // srec_cat applies a filter to the input it follows, so the swap has to stand between
        // -vmem and -o.
        const std::string run = "cd '" + dir.path().string() + "' && srec_cat image.vmem -vmem" +
                                swap + " -o back.hex -intel";
        ASSERT_EQ(testfiles::Run(run), 0) << run;
        FILE* hex = std::fopen((dir / "back.hex").c_str(), "rb");
        ASSERT_NE(hex, nullptr);
        MemoryImage back;
        ResultDetail detail;
        // Not an ASSERT, which would return before the file is closed.
        EXPECT_EQ(ReadHexImage(hex, back, kNoStop, &detail), CONV_OK) << detail.reason;
        std::fclose(hex);
        Sections read;
        for (const AddressSpan& span : back.DataSpans()) {
            read.push_back({span.start, {}});
            // Appending gives the same bytes whether a span is visited in one piece or several.
            back.Visit(span, [&read](const uint8_t* data, size_t size) {
                read.back().second.insert(read.back().second.end(), data, data + size);
            });
        }
        // Compares ranges as well as bytes, so filled gaps would fail by merging the three
        // sections.
        EXPECT_EQ(read, c.sections);
    }
}

// The layout: @ADDR in word addresses at the start and where the data jumps, never between
// touching ranges, 16 words a line.
TEST(VmemImage, WritesWordAddressesWhereTheDataJumps) {
    // The first two ranges touch at 0x14 and share one address line, 0x10 / 2 = 8. The third
    // starts at 0x40 / 2 = 0x20, and its 34 bytes are 17 words, so the last one wraps to a new
    // line without a new address.
    MemoryImage image = ImageOf({{0x10, {0x11, 0x22, 0x33, 0x44}},
                                 {0x14, {0x55, 0x66}},
                                 {0x40, testfiles::Bytes(34, 0xAB)}});
    EXPECT_EQ(WrittenText(image, {2, true}), "@00000008\n"
                                             "1122 3344 5566\n"
                                             "@00000020\n"
                                             "ABAB ABAB ABAB ABAB ABAB ABAB ABAB ABAB ABAB ABAB "
                                             "ABAB ABAB ABAB ABAB ABAB ABAB\n"
                                             "ABAB\n");
    EXPECT_EQ(WrittenText(ImageOf({{0x10, {0x11, 0x22, 0x33, 0x44}}}), {4, false}),
              "@00000004\n44332211\n");
    EXPECT_EQ(WrittenText(MemoryImage{}, {4, false}), "");
}

TEST(VmemImage, RefusesWhatNoMemoryHoldsAndWritesNothing) {
    struct Case {
        const char* what;
        Sections sections;
        VmemOptions options;
        // Part of the message to look for, not all of it.
        const char* reason;
    };
    // The third case holds a whole word's worth of bytes but starts 4 bytes into an 8-byte word;
    // the last starts on a boundary and ends at 0x1005, one byte into a 4-byte word. The end
    // address in the messages is exclusive.
    const Case cases[] = {
        {"3-byte words", {{0, Random(6, 1)}}, {3}, "8, 16, 32 or 64 bits"},
        {"16-byte words", {{0, Random(16, 1)}}, {16}, "8, 16, 32 or 64 bits"},
        {"a range starting inside a word",
         {{0x1004, Random(8, 1)}},
         {8},
         "the data at 0x00001004-0x0000100C starts inside a 8-byte word"},
        {"a range ending inside a word",
         {{0x1000, Random(5, 1)}},
         {4},
         "the data at 0x00001000-0x00001005 ends inside a 4-byte word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemoryImage image = ImageOf(c.sections);
        ResultDetail detail;
        ResultCode code = CONV_OK;
        EXPECT_EQ(WrittenText(image, c.options, &detail, &code), "");
        EXPECT_EQ(code, CONV_ERR_BAD_PARAM);
        EXPECT_NE(detail.reason.find(c.reason), std::string::npos) << detail.reason;
        // The size forecast has to agree with the refusal and give 0.
        EXPECT_EQ(VmemOutputSize(image, c.options), 0u);
    }
}

} // namespace
