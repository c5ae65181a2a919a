/*
 * Turns each data span of the image into one range, its start narrowed to 32 bits.
 */
#include "formats/hex/hex_layout.h"

std::vector<HexRange> JoinedRanges(const MemoryImage& image) {
    std::vector<HexRange> joined;
    for (const AddressSpan& span : image.DataSpans())
        joined.push_back({static_cast<uint32_t>(span.start), span.end});
    return joined;
}
