// The TI-TXT reader on arbitrary text: never crashes, gives only its documented results with a
// line and a reason, holds data only below 4 GiB, reads the same image with CR LF line ends, in
// lower case and behind blank lines across its block boundary, tells a file it reads by its
// start, and reads back what the TI-TXT writer makes of the image it read, in the size foretold.
#include "formats/titxt/titxt_image.h"
#include "fuzz_input.h"
#include "hex_variants.h"
#include "image_read.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

using fuzzinput::Check;
using fuzzinput::Read;

namespace {

// The first line of `text` that is not blank, without its blanks before, after a byte-order mark.
std::string FirstLine(const std::string& text) {
    size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < text.size() && std::string_view(" \t\r\n").find(text[at]) != std::string_view::npos)
        ++at;
    const size_t end = text.find_first_of("\r\n", at); // CR, LF or CR LF ends a line
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

Read CheckedRead(const std::string& text) {
    return fuzzinput::CheckedRead([](auto&&... read) { return ReadTiTxtImage(read...); }, text,
                                  {CONV_OK, CONV_ERR_TITXT_INVALID}, true);
}

// The image written `lineLength` bytes a line and read again: the same data, in exactly the
// size TiTxtOutputSize gives.
void CheckRoundTrip(const Read& read, unsigned lineLength) {
    char* text = nullptr;
    size_t size = 0;
    FILE* dest = open_memstream(&text, &size);
    const ResultCode written = WriteTiTxtImage(read.image, dest, {lineLength}, fuzzinput::kNoStop);
    std::fclose(dest);
    Check(written == CONV_OK, "the writer refuses an image the reader gave");
    Check(size == TiTxtOutputSize(read.image, lineLength), "the size foretold is not the size");
    Check(CheckedRead(std::string(text, size)) == read, "the written image reads back otherwise");
    std::free(text);
}

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Read read = CheckedRead(text);
    const uint32_t pick = hexvariants::Pick(text);
    if (read.code == CONV_OK) {
        CheckRoundTrip(read, 1 + pick % TITXT_MAX_LINE);
        Check(IsTiTxtRecordLine(FirstLine(text)),
              "a file the reader takes does not start with a section line");
    }
    if (pick % 8 == 0) {
        const size_t shift = 1 + (pick >> 3) % std::min<size_t>(text.size() + 1, 2048);
        Check(CheckedRead(hexvariants::BehindBlockBoundary(text, shift, ' ')) == read,
              "blank lines across the block boundary changed the image");
    } else if (pick % 8 == 1 && text.find('\r') == std::string::npos) {
        Check(CheckedRead(hexvariants::WithCrLf(text)) == read,
              "CR LF line endings changed the image");
    } else if (pick % 8 == 2) {
        Check(CheckedRead(Lowered(text)) == read, "lower case changed the image");
    }
    return 0;
}
