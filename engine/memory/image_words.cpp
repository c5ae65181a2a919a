/*
 * Checks that an image's data falls into whole words and puts single words together in either byte
 * order.
 */
#include "memory/image_words.h"

#include "core/text_and_streams.h"

#include <cinttypes>

std::string WordRefusal(const MemoryImage& image, unsigned wordBytes) {
    for (const AddressSpan& span : image.DataSpans()) {
        // DataSpans has joined touching ranges, so a seam inside a word is no reason to refuse.
        if (span.start % wordBytes == 0 && span.end % wordBytes == 0)
            continue;
        return Format("the data at 0x%08" PRIX64 "-0x%08" PRIX64
                      " %s inside a %u-byte word; --fill-range fills it to whole words",
                      span.start, span.end, span.start % wordBytes ? "starts" : "ends", wordBytes);
    }
    return "";
}

uint64_t WordAt(const uint8_t* bytes, unsigned wordBytes, bool bigEndian) {
    uint64_t word = 0;
    // The bytes 12 34 give 0x1234 big-endian and 0x3412 little-endian.
    for (unsigned i = 0; i < wordBytes; ++i)
        word |= uint64_t{bytes[i]} << (8 * (bigEndian ? wordBytes - 1 - i : i));
    return word;
}
