// Raw binary images as memory images: read at a base address, written from the lowest address
// with a fill byte in the gaps.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "memory/memory_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

// The BIN reader as a stream: reads `source` ("rb") from its position to its end in blocks of
// 64 KiB, polling `stop` before each read, and hands each block to `onBlock(bytes, size, cut)`,
// stopping at the first result other than CONV_OK. A read error gives CONV_ERR_READ_SOURCE once
// the bytes read before it have been handed over with `cut` set.
using BinBlockSink = std::function<ResultCode(const uint8_t* bytes, size_t size, bool cut)>;
ResultCode ReadBinStream(FILE* source, const std::atomic<bool>& stop, const BinBlockSink& onBlock);

// Reads all of `source` ("rb") into one range at `base`.
ResultCode ReadBinImage(FILE* source, uint64_t base, MemoryImage& image,
                        const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The one BIN gap writer, behind every BIN output: `fill` from address `at` up to `address`,
// then the `size` bytes, and `at` moves past them. `address` is not below `at`. Written a block
// at a time, `stop` polled before each.
ResultCode WriteBinRun(FILE* dest, uint64_t& at, uint64_t address, const uint8_t* bytes,
                       size_t size, uint8_t fill, const std::atomic<bool>& stop);

// Writes the addresses of `span` that the image holds or lies between, `fill` where no byte is
// held; the image holds nothing outside `span`.
ResultCode WriteBinSpan(const MemoryImage& image, AddressSpan span, FILE* dest, uint8_t fill,
                        const std::atomic<bool>& stop);

// Writes the image from its lowest address to its end, `fill` where no byte is held.
ResultCode WriteBinImage(const MemoryImage& image, FILE* dest, uint8_t fill,
                         const std::atomic<bool>& stop);
