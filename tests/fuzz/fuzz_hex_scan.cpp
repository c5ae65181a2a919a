// HexScan on arbitrary text: never crashes, gives only its documented results, describes a range
// inside 4 GiB, and gives the same answer for the same records behind skipped lines that cross
// the reader's block boundary or with CR LF line endings.
#include "conversions/hex_reader.h"
#include "fuzz_input.h"
#include "hex_variants.h"

using fuzzinput::Check;

namespace {

struct Scan {
    ResultCode code;
    uint32_t length;
    uint32_t lowest;
    bool operator==(const Scan&) const = default;
};

Scan CheckedScan(const std::string& text) {
    fuzzinput::MemoryFile stream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    uint32_t length = kUntouched, lowest = kUntouched;
    const ResultCode code = HexScan(stream.get(), &length, &lowest, fuzzinput::kNoStop);
    Check(code == CONV_OK || code == CONV_ERR_HEX_INVALID || code == CONV_ERR_ADDRESS_4G,
          "HexScan gave an undocumented result");
    if (code == CONV_OK)
        Check(uint64_t{lowest} + length <= uint64_t{1} << 32, "range reaches past 4 GiB");
    else
        Check(length == kUntouched && lowest == kUntouched, "results written on failure");
    return {code, length, lowest};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = hexvariants::RepairChecksums(text);
    if (repaired != text)
        CheckedScan(text);
    const Scan scan = CheckedScan(repaired);

    const uint32_t pick = hexvariants::Pick(repaired);
    if (pick % 8 == 0) {
        const size_t shift = 1 + (pick >> 3) % std::min<size_t>(repaired.size() + 1, 2048);
        Check(CheckedScan(hexvariants::BehindBlockBoundary(repaired, shift)) == scan,
              "skipped lines across the block boundary changed the scan");
    } else if (pick % 8 == 1 && repaired.find('\r') == std::string::npos) {
        Check(CheckedScan(hexvariants::WithCrLf(repaired)) == scan,
              "CR LF line endings changed the scan");
    }
    return 0;
}
