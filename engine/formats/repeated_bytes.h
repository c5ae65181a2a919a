// Bytes a single input gives twice with different values (a version stamp written over the end
// of a boot loader): every reader stores its data through here, so that one policy decides them
// and one text refuses them.
#pragma once

#include "memory/memory_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct RepeatedBytes {
    // Error refuses them (the same bytes given twice are always fine), First keeps the earlier
    // bytes, Last takes the later ones.
    OverlapPolicy policy = OverlapPolicy::Error;
    // What a refusal tells the user to do.
    const char* remedy = "--overlap first or last decides";
};

// Writes `size` bytes at `address` by `rule`; false with the reason when they are refused.
bool StoreInputBytes(MemoryImage& image, uint64_t address, const uint8_t* data, size_t size,
                     const RepeatedBytes& rule, std::string& reason);
