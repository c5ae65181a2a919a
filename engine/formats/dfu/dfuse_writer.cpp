#include "core/limits.h"
#include "core/text_and_streams.h"
#include "formats/dfu/dfuse_image.h"
#include "image/checksums.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace {

constexpr size_t kPiece = 1 << 20;

// The file's bytes to the stream, through the suffix's CRC.
class DfuOutput {
public:
    explicit DfuOutput(FILE* dest) : dest_(dest) {}
    bool Bytes(const void* data, size_t size) {
        crc_.Update(static_cast<const uint8_t*>(data), size);
        return std::fwrite(data, 1, size, dest_) == size;
    }
    bool Number(uint64_t value, unsigned bytes) {
        uint8_t little[4];
        for (unsigned i = 0; i < bytes; ++i)
            little[i] = static_cast<uint8_t>(value >> (8 * i));
        return Bytes(little, bytes);
    }
    // The DFU CRC is CRC-32/ISO-HDLC without its final inversion.
    uint32_t Crc() const { return ~crc_.Value(); }

private:
    FILE* dest_;
    Checksum crc_{ChecksumKind::Crc32};
};

uint64_t ElementsSize(const std::vector<AddressSpan>& spans) {
    uint64_t size = 0;
    for (const AddressSpan& span : spans)
        size += DFUSE_ELEMENT_HEADER + (span.end - span.start);
    return size;
}

} // namespace

ResultCode WriteDfuSeImage(const MemoryImage& image, FILE* dest, const DfuSuffixIds& ids,
                           const std::atomic<bool>& stop, ResultDetail* detail) {
    if (image.end() > ADDRESS_SPACE)
        return Refused(
            CONV_ERR_ADDRESS_4G, detail,
            {.reason = Format("data at 0x%" PRIX64 " is past the 32-bit addresses of a DfuSe file",
                              std::max(image.lowest(), ADDRESS_SPACE))});
    const std::vector<AddressSpan> spans = image.DataSpans();
    const uint64_t elements = ElementsSize(spans);
    DfuOutput out(dest);
    uint8_t targetName[255] = {};
    bool ok = out.Bytes("DfuSe", 5) && out.Number(1, 1) &&
              out.Number(DFUSE_PREFIX + DFUSE_TARGET_PREFIX + elements, 4) && out.Number(1, 1) &&
              out.Bytes("Target", 6) && out.Number(0, 1) && out.Number(0, 4) &&
              out.Bytes(targetName, sizeof targetName) && out.Number(elements, 4) &&
              out.Number(spans.size(), 4);
    bool stopped = false;
    for (const AddressSpan& span : spans) {
        ok = ok && out.Number(span.start, 4) && out.Number(span.end - span.start, 4);
        image.Visit(span, [&](const uint8_t* data, size_t size) {
            // In pieces, so that a stop ends a large range soon.
            for (size_t at = 0; ok && at < size; at += kPiece) {
                stopped = stopped || stop.load(std::memory_order_relaxed);
                ok = !stopped && out.Bytes(data + at, std::min(kPiece, size - at));
            }
        });
        if (stopped)
            return CONV_ERR_STOPPED;
    }
    ok = ok && out.Number(ids.device, 2) && out.Number(ids.product, 2) &&
         out.Number(ids.vendor, 2) && out.Number(0x011A, 2) && out.Bytes("UFD", 3) &&
         out.Number(DFU_SUFFIX, 1);
    ok = ok && out.Number(out.Crc(), 4);
    return ok ? CONV_OK : CONV_ERR_WRITE_DEST;
}

uint64_t DfuSeOutputSize(const MemoryImage& image) {
    return DFUSE_PREFIX + DFUSE_TARGET_PREFIX + ElementsSize(image.DataSpans()) + DFU_SUFFIX;
}
