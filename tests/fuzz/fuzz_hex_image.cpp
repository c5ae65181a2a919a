// The memory-image HEX reader (the strict reading of every morvane-cli command) on arbitrary
// text: never crashes, gives only its documented results, holds no data past 0xFFFFFFFF, reads
// the same image for the same records behind skipped lines that cross the reader's block
// boundary or with CR LF line endings, and never accepts what the window's lenient reader
// refuses or reads other bytes than it does.
#include "conversions/hex_reader.h"
#include "formats/hex/hex_image.h"
#include "fuzz_input.h"
#include "hex_variants.h"
#include "image_read.h"

#include <cstdlib>
#include <utility>
#include <vector>

using fuzzinput::Check;
using fuzzinput::Read;

namespace {

Read CheckedRead(const std::string& text) {
    return fuzzinput::CheckedRead([](auto&&... read) { return ReadHexImage(read...); }, text,
                                  {CONV_OK, CONV_ERR_HEX_INVALID, CONV_ERR_ADDRESS_4G}, false);
}

// Whether a line is longer than the window's line buffer, which reads it in pieces of its own.
bool HasLongLine(const std::string& text) {
    size_t run = 0;
    for (char c : text) {
        run = c == '\n' || c == '\r' ? 0 : run + 1;
        if (run >= 1023)
            return true;
    }
    return false;
}

// What the strict reader accepts, the lenient one accepts too, with the same bytes where the
// image holds any (the lenient image may reach further, through data records of count 0).
// Lines longer than the window's line buffer are read differently by design.
void CheckAgainstTheWindow(const std::string& text, const MemoryImage& image) {
    constexpr uint64_t kMaxImage = 1 << 20;
    if (HasLongLine(text) || image.end() - image.lowest() > kMaxImage)
        return;
    fuzzinput::MemoryFile source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    char* bytes = nullptr;
    size_t size = 0;
    FILE* dest = open_memstream(&bytes, &size);
    uint32_t length = 0, lowest = 0;
    const ResultCode scan = HexScan(source.get(), &length, &lowest, fuzzinput::kNoStop);
    fseeko(source.get(), 0, SEEK_SET);
    const ResultCode code = scan == CONV_OK && length <= kMaxImage
                                ? Hex2Bin(source.get(), dest, fuzzinput::kNoStop)
                                : scan;
    std::fclose(dest);
    // Data records of count 0 may stretch the window's range to 4 GiB, which it can't measure.
    Check(code == CONV_OK || code == CONV_ERR_ADDRESS_4G,
          "the window's reader refuses what the strict reader accepts");
    if (scan == CONV_OK && length <= kMaxImage) {
        for (const ImageRange& range : image.ranges()) {
            Check(range.address >= lowest && range.end() - lowest <= size,
                  "the window's image does not cover the data");
            Check(std::equal(range.bytes.begin(), range.bytes.end(),
                             reinterpret_cast<uint8_t*>(bytes) + (range.address - lowest)),
                  "the window's image holds other bytes");
        }
    }
    std::free(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = hexvariants::RepairChecksums(text);
    if (repaired != text)
        CheckedRead(text);
    const Read read = CheckedRead(repaired);
    if (read.code == CONV_OK)
        CheckAgainstTheWindow(repaired, read.image);

    const uint32_t pick = hexvariants::Pick(repaired);
    if (pick % 8 == 0) {
        const size_t shift = 1 + (pick >> 3) % std::min<size_t>(repaired.size() + 1, 2048);
        Check(CheckedRead(hexvariants::BehindBlockBoundary(repaired, shift)) == read,
              "skipped lines across the block boundary changed the image");
    } else if (pick % 8 == 1 && repaired.find('\r') == std::string::npos) {
        Check(CheckedRead(hexvariants::WithCrLf(repaired)) == read,
              "CR LF line endings changed the image");
    }
    return 0;
}
