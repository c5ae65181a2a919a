/*
 * Lists an image's data ranges with touching neighbours joined: 0x00 to 0x10 and 0x10 to 0x20
 * become one range.
 */
#include "formats/hex/hex_layout.h"

std::vector<HexRange> JoinedRanges(const MemoryImage& image) {
    std::vector<HexRange> joined;
    for (const ImageRange& range : image.ranges()) {
        if (!joined.empty() && joined.back().end == range.address)
            joined.back().end = range.end();
        else
            joined.push_back({static_cast<uint32_t>(range.address), range.end()});
    }
    return joined;
}
