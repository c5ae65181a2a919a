// A checksum of the recipe, as the tests of recipes and their commands write one.
#pragma once

#include "image/image_recipe.h"

inline ChecksumRequest Crc(ChecksumKind kind, AddressSpan range, uint32_t address,
                           bool bigEndian = false) {
    ChecksumRequest request;
    request.kind = kind;
    request.range = range;
    request.address = address;
    request.bigEndian = bigEndian;
    return request;
}
