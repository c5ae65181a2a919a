#include "core/limits.h"
#include "core/text_and_streams.h"
#include "formats/titxt/titxt_image.h"
#include "memory/image_records.h"

#include <cinttypes>
#include <memory>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The digits of an @ADDR line: 4, 6 from 64 KiB on, more where the address needs them.
unsigned AddressDigits(uint64_t address) {
    unsigned digits = address < 0x10000 ? 4 : 6;
    while (digits < 8 && address >> (4 * digits) != 0)
        ++digits;
    return digits;
}

// Why WriteTiTxtImage refuses to write `image` with `lineLength` ("" when it writes it), with
// the result code in `code`.
std::string Refusal(const MemoryImage& image, unsigned lineLength, ResultCode* code) {
    if (lineLength < 1 || lineLength > TITXT_MAX_LINE) {
        *code = CONV_ERR_BAD_PARAM;
        return Format("TI-TXT lines hold 1 to %u bytes", TITXT_MAX_LINE);
    }
    if (image.end() > ADDRESS_SPACE) {
        *code = CONV_ERR_ADDRESS_4G;
        return Format("data at 0x%" PRIX64 " is past the 32-bit addresses of TI-TXT",
                      std::max(image.lowest(), ADDRESS_SPACE));
    }
    return "";
}

// Writes whole lines into a large block and hands it to the stream when full.
class TiTxtOutput {
public:
    TiTxtOutput(FILE* dest, LineEnding ending) : dest_(dest), ending_(ending) {}
    bool Address(uint64_t address) {
        if (!Room())
            return false;
        const unsigned digits = AddressDigits(address);
        block_[used_++] = '@';
        for (unsigned i = digits; i-- > 0;)
            block_[used_++] = kDigits[address >> (4 * i) & 0xF];
        return LineEnd();
    }
    bool Data(const uint8_t* bytes, unsigned count) {
        if (!Room())
            return false;
        for (unsigned i = 0; i < count; ++i) {
            block_[used_++] = kDigits[bytes[i] >> 4];
            block_[used_++] = kDigits[bytes[i] & 0xF];
            block_[used_++] = ' ';
        }
        --used_; // no blank after the last byte
        return LineEnd();
    }
    bool End() {
        if (!Room())
            return false;
        block_[used_++] = 'q';
        return LineEnd() && Hand();
    }

private:
    // Room for the longest line.
    bool Room() { return sizeof block_ - used_ >= 3 * TITXT_MAX_LINE + 2 || Hand(); }
    bool LineEnd() {
        if (ending_ == LineEnding::CrLf)
            block_[used_++] = '\r';
        block_[used_++] = '\n';
        return true;
    }
    bool Hand() {
        const size_t size = used_;
        used_ = 0;
        return std::fwrite(block_, 1, size, dest_) == size;
    }

    FILE* dest_;
    LineEnding ending_;
    size_t used_ = 0;
    char block_[64 * 1024];
};

} // namespace

ResultCode WriteTiTxtImage(const MemoryImage& image, FILE* dest, const TiTxtImageOptions& options,
                           const std::atomic<bool>& stop, ResultDetail* detail) {
    ResultCode code = CONV_OK;
    if (std::string reason = Refusal(image, options.lineLength, &code); !reason.empty())
        return Refused(code, detail, {.reason = reason});
    auto out = std::make_unique<TiTxtOutput>(dest, options.lineEnding);
    uint64_t next = 0; // the address that goes on without a new @ADDR line
    bool first = true;
    bool stopped = false;
    bool ok = ForEachImageRecord(
        image, options.lineLength, 0, [&](uint64_t address, const uint8_t* bytes, unsigned count) {
            stopped = stop.load(std::memory_order_relaxed);
            if (stopped || ((first || address != next) && !out->Address(address)))
                return false;
            first = false;
            next = address + count;
            return out->Data(bytes, count);
        });
    if (stopped)
        return CONV_ERR_STOPPED;
    ok = ok && out->End();
    return ok ? CONV_OK : CONV_ERR_WRITE_DEST;
}

uint64_t TiTxtOutputSize(const MemoryImage& image, unsigned lineLength, LineEnding ending) {
    ResultCode code = CONV_OK;
    if (!Refusal(image, lineLength, &code).empty())
        return 0;
    const uint64_t end = ending == LineEnding::CrLf ? 2 : 1; // a line end's characters
    uint64_t size = 1 + end;                                 // q
    const std::vector<ImageRange>& ranges = image.ranges();
    for (size_t i = 0; i < ranges.size();) {
        // One section: a run of touching ranges.
        size_t last = i;
        while (last + 1 < ranges.size() && ranges[last + 1].address == ranges[last].end())
            ++last;
        const uint64_t bytes = ranges[last].end() - ranges[i].address;
        const uint64_t lines = (bytes + lineLength - 1) / lineLength;
        // A data line of n bytes: 3n - 1 characters and its end.
        size += 1 + AddressDigits(ranges[i].address) + end + 3 * bytes + lines * (end - 1);
        i = last + 1;
    }
    return size;
}
