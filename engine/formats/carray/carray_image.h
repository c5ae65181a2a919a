// C source that holds a memory image, for compiling an image into another program (a boot
// loader's updater, an FPGA soft core's ROM): one array per range of data, 16 elements a line,
// with the range's address and length beside it.
#pragma once

#include "core/result_detail.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct CArrayOptions {
    unsigned elementBytes = 1; // 1, 2 or 4: uint8_t, uint16_t or uint32_t elements
    bool bigEndian = false;    // a wider element's first byte is its most significant
    std::string name = "image";
    bool isConst = false;
};

// Whether `name` can name a C array: a letter or '_', then letters, digits and '_'.
bool IsCIdentifier(std::string_view name);

// Writes `#include <stdint.h>` and, for each range of data (touching ranges joined), the array
// NAME with NAME_address and NAME_length (bytes, uint32_t) after it; several ranges are NAME_0,
// NAME_1, ... in address order. Refused with CONV_ERR_BAD_PARAM: an element width other than 1,
// 2 or 4, a name that is no C identifier, a range that is not whole elements; with
// CONV_ERR_ADDRESS_4G: data past 32-bit addresses. Polls `stop`.
ResultCode WriteCArrayImage(const MemoryImage& image, FILE* dest, const CArrayOptions& options,
                            const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The exact size WriteCArrayImage writes; 0 when it refuses the image or the options.
uint64_t CArrayOutputSize(const MemoryImage& image, const CArrayOptions& options);
