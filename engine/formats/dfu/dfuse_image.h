// DfuSe files, what the STM32 USB DFU boot loader's tools (dfu-util, STM32CubeProgrammer) flash:
// the DfuSe prefix, one target holding one element (address, size, bytes) per range of data,
// and the DFU suffix with the device's USB IDs and the CRC of everything before it.
#pragma once

#include "core/result_detail.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

constexpr size_t DFUSE_PREFIX = 11, DFUSE_TARGET_PREFIX = 274, DFUSE_ELEMENT_HEADER = 8,
                 DFU_SUFFIX = 16;

struct DfuSuffixIds {
    uint16_t vendor = 0x0483;  // STMicroelectronics
    uint16_t product = 0xDF11; // the STM32 DFU boot loader
    uint16_t device = 0xFFFF;  // bcdDevice; 0xFFFF: any
};

// Writes the prefix ("DfuSe", version 1, the size before the suffix, 1 target), the target
// ("Target", alternate setting 0, unnamed, the size of its elements and their count), an element
// for each range of data (touching ranges joined) in address order, all numbers little-endian,
// and the suffix: bcdDevice, idProduct, idVendor, bcdDFU 0x011A, "UFD", its length 16, and the
// CRC-32 (reflected 0xEDB88320 from 0xFFFFFFFF, not inverted) of every byte before it. Data past
// 32-bit addresses is refused with CONV_ERR_ADDRESS_4G. Polls `stop`.
ResultCode WriteDfuSeImage(const MemoryImage& image, FILE* dest, const DfuSuffixIds& ids,
                           const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The size WriteDfuSeImage writes.
uint64_t DfuSeOutputSize(const MemoryImage& image);
