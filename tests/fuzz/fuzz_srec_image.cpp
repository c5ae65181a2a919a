// The S-record reader on arbitrary text: never crashes, gives only its documented results with a
// line and a reason, holds data only below 4 GiB, reads the same image with CR LF line endings,
// and reads back what the S-record writer makes of the image it read.
#include "formats/srec/srec_image.h"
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
    return fuzzinput::CheckedRead([](auto&&... read) { return ReadSrecImage(read...); }, text,
                                  {CONV_OK, CONV_ERR_SREC_INVALID}, true);
}

// Gives every line that starts with S and a digit and holds whole digit pairs the checksum that
// makes it valid, so that mutations of the other fields reach the record handling.
std::string RepairChecksums(std::string text) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t last = end;
        if (last > start && text[last - 1] == '\r')
            --last;
        const size_t digits = last - start >= 2 ? last - start - 2 : 1;
        if (digits >= 4 && digits % 2 == 0 && text[start] == 'S' && text[start + 1] >= '0' &&
            text[start + 1] <= '9') {
            unsigned sum = 0;
            bool valid = true;
            for (size_t i = start + 2; i + 2 < last && valid; i += 2) {
                const int high = hexvariants::HexDigit(text[i]);
                const int low = hexvariants::HexDigit(text[i + 1]);
                valid = high >= 0 && low >= 0;
                sum += static_cast<unsigned>(high << 4 | low);
            }
            if (valid) {
                char checksum[3];
                std::snprintf(checksum, sizeof checksum, "%02X", ~sum & 0xFF);
                text.replace(last - 2, 2, checksum, 2);
            }
        }
        start = end + 1;
    }
    return text;
}

// The image written as S3 records and read again: the same data and start address.
void CheckRoundTrip(const Read& read) {
    char* text = nullptr;
    size_t size = 0;
    FILE* dest = open_memstream(&text, &size);
    const ResultCode written =
        WriteSrecImage(read.image, dest, {.addressBytes = 4}, fuzzinput::kNoStop);
    std::fclose(dest);
    Check(written == CONV_OK, "the writer refuses an image the reader gave");
    Check(CheckedRead(std::string(text, size)) == read, "the written image reads back otherwise");
    std::free(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = RepairChecksums(text);
    if (repaired != text)
        CheckedRead(text);
    const Read read = CheckedRead(repaired);
    if (read.code == CONV_OK)
        CheckRoundTrip(read);
    if (hexvariants::Pick(repaired) % 4 == 1 && repaired.find('\r') == std::string::npos)
        Check(CheckedRead(hexvariants::WithCrLf(repaired)) == read,
              "CR LF line endings changed the image");
    return 0;
}
