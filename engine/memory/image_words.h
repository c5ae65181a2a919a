// A memory image seen as words of 1, 2, 4 or 8 bytes, as C arrays and Verilog memories hold it.
#pragma once

#include "memory/memory_image.h"

#include <cstdint>
#include <string>

// Why the data of `image` can't be cut into whole words of `wordBytes` bytes: a range of data
// that starts or ends inside a word, named by its address; "" when every range is whole words.
std::string WordRefusal(const MemoryImage& image, unsigned wordBytes);

// The word of `wordBytes` bytes at `bytes`, its first byte the most significant when
// `bigEndian`, else the least.
uint64_t WordAt(const uint8_t* bytes, unsigned wordBytes, bool bigEndian);
