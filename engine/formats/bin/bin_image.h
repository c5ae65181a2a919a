// Raw binary images as memory images: read at a base address, written from the lowest address
// with a fill byte in the gaps.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <cstdio>

// Reads all of `source` ("rb") into one range at `base`.
ResultCode ReadBinImage(FILE* source, uint64_t base, MemoryImage& image,
                        const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// Writes the image from its lowest address to its end, `fill` where no byte is held.
ResultCode WriteBinImage(const MemoryImage& image, FILE* dest, uint8_t fill,
                         const std::atomic<bool>& stop);
