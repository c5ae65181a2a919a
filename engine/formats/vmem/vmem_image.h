// Verilog memory files, as $readmemh reads them into an FPGA's block RAM: "@ADDR" lines give the
// word address where the data jumps, the words follow as hexadecimal numbers, 16 a line.
#pragma once

#include "core/result_detail.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

struct VmemOptions {
    unsigned wordBytes = 1; // 1, 2, 4 or 8: words of 8 to 64 bits
    bool bigEndian = false; // a word's first byte is its most significant
};

// Writes "@ADDR" (the word address: the byte address divided by the word's bytes, 8 hex digits
// or more) at the start and wherever the data jumps, then the words in upper-case hexadecimal of
// 2 digits a byte, separated by a space, 16 a line; LF line ends. Touching ranges go on without
// a new @ADDR line. Refused with CONV_ERR_BAD_PARAM: a word width other than 1, 2, 4 or 8 bytes,
// a range of data that is not whole words. An empty image gives an empty file. Polls `stop`.
ResultCode WriteVmemImage(const MemoryImage& image, FILE* dest, const VmemOptions& options,
                          const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The exact size WriteVmemImage writes; 0 when it refuses the image or the options.
uint64_t VmemOutputSize(const MemoryImage& image, const VmemOptions& options);
