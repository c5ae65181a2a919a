// Hex2Bin on arbitrary text: never crashes, never stores outside its image (ASan watches), writes
// the whole scanned image or nothing, fails exactly where HexScan fails or the image is too big,
// and writes the same image for the same records behind skipped lines that cross the reader's
// block boundary or with CR LF line endings.
#include "conversions/hex_reader.h"
#include "fuzz_input.h"
#include "hex_variants.h"

using fuzzinput::Check;

namespace {

struct Conversion {
    ResultCode code;
    uint64_t size;
    uint64_t hash;
    bool operator==(const Conversion&) const = default;
};

// Images up to this size are converted; larger ones (up to the 128 MiB limit) take the same
// path with more fill bytes and would only slow the fuzzer down.
constexpr uint32_t kMaxFuzzImage = 1 << 20;

Conversion CheckedConversion(const std::string& text) {
    fuzzinput::MemoryFile source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint32_t length = 0, lowest = 0;
    const ResultCode scan = HexScan(source.get(), &length, &lowest, fuzzinput::kNoStop);
    if (scan == CONV_OK && length > kMaxFuzzImage && length <= MAX_HEX_IMAGE_SIZE)
        return {CONV_OK, length, 0};

    std::rewind(source.get());
    fuzzinput::HashingSink sink;
    const ResultCode code = Hex2Bin(source.get(), sink.get(), fuzzinput::kNoStop);
    sink.Close();
    if (scan != CONV_OK)
        Check(code == scan, "Hex2Bin and HexScan disagree");
    else if (length > MAX_HEX_IMAGE_SIZE)
        Check(code == CONV_ERR_HEX_TOO_BIG, "an image over the limit was not refused");
    else
        Check(code == CONV_OK, "Hex2Bin failed where HexScan succeeded");
    Check(sink.size() == (code == CONV_OK ? length : 0), "the BIN is not the whole image or empty");
    return {code, sink.size(), sink.hash()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = hexvariants::RepairChecksums(text);
    if (repaired != text)
        CheckedConversion(text);
    const Conversion conversion = CheckedConversion(repaired);

    const uint32_t pick = hexvariants::Pick(repaired);
    if (pick % 8 == 0) {
        const size_t shift = 1 + (pick >> 3) % std::min<size_t>(repaired.size() + 1, 2048);
        Check(CheckedConversion(hexvariants::BehindBlockBoundary(repaired, shift)) == conversion,
              "skipped lines across the block boundary changed the image");
    } else if (pick % 8 == 1 && repaired.find('\r') == std::string::npos) {
        Check(CheckedConversion(hexvariants::WithCrLf(repaired)) == conversion,
              "CR LF line endings changed the image");
    }
    return 0;
}
