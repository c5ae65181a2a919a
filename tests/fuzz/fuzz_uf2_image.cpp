// The UF2 reader on arbitrary bytes: never crashes, gives only its documented results with a
// reason, holds data only below 4 GiB, counts the blocks it read, and reads back what the UF2
// writer makes of the image it read, with the family it read and another payload.
#include "formats/uf2/uf2_image.h"
#include "fuzz_input.h"
#include "image_read.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using fuzzinput::Check;
using fuzzinput::Read;

namespace {

struct Uf2Read {
    std::optional<uint32_t> family; // asked for
    Read read;
    Uf2Layout layout;
};

Uf2Read CheckedRead(const std::string& bytes, std::optional<uint32_t> family) {
    Uf2Read result;
    result.family = family;
    result.read = fuzzinput::CheckedRead(
        [&](FILE* source, MemoryImage& image, const std::atomic<bool>& stop, ResultDetail* detail) {
            return ReadUf2Image(source, image, family, stop, detail, &result.layout);
        },
        bytes, {CONV_OK, CONV_ERR_UF2_INVALID}, false);
    if (result.read.code == CONV_OK) {
        Check(result.layout.blocks * UF2_BLOCK_SIZE == bytes.size(), "blocks miscounted");
        Check(result.layout.skipped <= result.layout.blocks, "more blocks skipped than read");
    }
    return result;
}

// Gives every whole block its three magics, so that mutations of the other fields reach the
// block handling.
std::string RepairMagics(std::string bytes) {
    static const char kStart[8] = {0x55, 0x46, 0x32, 0x0A, 0x57, 0x51, 0x5D, '\x9E'};
    static const char kEnd[4] = {0x30, 0x6F, '\xB1', 0x0A};
    for (size_t at = 0; at + UF2_BLOCK_SIZE <= bytes.size(); at += UF2_BLOCK_SIZE) {
        bytes.replace(at, 8, kStart, 8);
        bytes.replace(at + 508, 4, kEnd, 4);
    }
    return bytes;
}

// The image written again, with the family read and a payload the input picks, and read back:
// the same data, the written size as foretold.
void CheckRoundTrip(const Uf2Read& first, const std::string& bytes) {
    std::optional<uint32_t> family = first.family;
    if (!family && !first.layout.families.empty())
        family = first.layout.families.front();
    const unsigned payload = 1 + static_cast<unsigned>(bytes[bytes.size() / 2]) % UF2_MAX_PAYLOAD;
    char* text = nullptr;
    size_t size = 0;
    FILE* dest = open_memstream(&text, &size);
    const ResultCode written = WriteUf2Image(
        first.read.image, dest, {.payload = payload, .family = family}, fuzzinput::kNoStop);
    std::fclose(dest);
    Check(written == CONV_OK, "the writer refuses an image the reader gave");
    Check(size == Uf2OutputSize(first.read.image, payload), "the written size is not foretold");
    // An image without data (every block skipped) gives an empty file, which no reader takes.
    if (!first.read.image.empty()) {
        const Uf2Read again = CheckedRead(std::string(text, size), family);
        Check(again.read == first.read, "the written image reads back otherwise");
    }
    std::free(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string repaired = RepairMagics(bytes);
    if (repaired != bytes)
        CheckedRead(bytes, std::nullopt);
    Uf2Read read = CheckedRead(repaired, std::nullopt);
    // A file of several families is read one family at a time.
    if (read.read.code != CONV_OK && read.layout.families.size() > 1)
        read = CheckedRead(repaired, read.layout.families.back());
    if (read.read.code == CONV_OK)
        CheckRoundTrip(read, repaired);
    return 0;
}
