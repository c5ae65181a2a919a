// The HEX reader with 16-bit word addresses on arbitrary text: never crashes, gives only its
// documented results, holds no data past 0xFFFFFFFF, reads the same image with CR LF line
// endings, and reads back what the word-addressed writer makes of the image it read; the writer
// refuses only half words, an odd start and a start past 4 GiB.
#include "formats/hex/hex_image.h"
#include "fuzz_input.h"
#include "hex_variants.h"
#include "image_read.h"

#include <cstdlib>
#include <string>

using fuzzinput::Check;
using fuzzinput::Read;

namespace {

Read CheckedRead(const std::string& text) {
    return fuzzinput::CheckedRead(
        [](FILE* source, MemoryImage& image, const std::atomic<bool>& stop, ResultDetail* detail) {
            return ReadHexImage(source, image, stop, detail, nullptr, HexAddressUnit::Word);
        },
        text, {CONV_OK, CONV_ERR_HEX_INVALID, CONV_ERR_ADDRESS_4G}, false);
}

bool WholeWords(const MemoryImage& image) {
    for (const AddressSpan& span : image.DataSpans()) {
        if (span.start % 2 != 0 || span.end % 2 != 0)
            return false;
    }
    return true;
}

// The image written with word addresses, in records of a length the text picks, read back.
void CheckRoundTrip(const Read& first, const std::string& text) {
    const unsigned length = 2 + 2 * (hexvariants::Pick(text) % 127);
    const bool segment = (hexvariants::Pick(text) >> 8) % 3 == 0;
    const HexRecordStyle style = {LineEnding::Lf,
                                  segment ? HexAddressing::Segment : HexAddressing::Linear,
                                  HexAddressUnit::Word};
    char* written = nullptr;
    size_t size = 0;
    FILE* dest = open_memstream(&written, &size);
    ResultDetail detail;
    const ResultCode code =
        WriteHexImage(first.image, dest, {length, true, style}, fuzzinput::kNoStop, &detail);
    std::fclose(dest);
    const MemoryImage& image = first.image;
    const bool startPast4G = image.start && *image.start >= uint64_t{1} << 32;
    const bool beyondSegments =
        segment && (image.end() > 0x200000 || (image.start && *image.start >= 0x200000));
    if (startPast4G)
        Check(code == CONV_ERR_ADDRESS_4G, "a start past 4 GiB is written");
    else if (!WholeWords(image) || (image.start && *image.start % 2 != 0) || beyondSegments)
        Check(code == CONV_ERR_BAD_PARAM && !detail.reason.empty(),
              "half words, an odd start or data beyond segment addresses are written");
    else
        Check(code == CONV_OK, "the writer refuses whole words the reader gave");
    if (code == CONV_OK)
        Check(CheckedRead(std::string(written, size)) == first,
              "the written image reads back otherwise");
    std::free(written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = hexvariants::RepairChecksums(text, 2);
    if (repaired != text)
        CheckedRead(text);
    const Read read = CheckedRead(repaired);
    if (repaired.find('\r') == std::string::npos)
        Check(CheckedRead(hexvariants::WithCrLf(repaired)) == read,
              "CR LF line endings changed the image");
    if (read.code == CONV_OK)
        CheckRoundTrip(read, repaired);
    return 0;
}
