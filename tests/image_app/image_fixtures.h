// Inputs for Morvane Image's tests, written by the engine's own writers from bytes the test
// chooses, so that every fixture shows what it holds.
#pragma once

#include "no_stop.h"
#include "save_image.h"
#include "test_files.h"

#include "image/image_recipe.h"
#include "memory/memory_image.h"

#include <gtest/gtest.h>

namespace fixtures {

inline testfiles::Bytes Pattern(size_t size, uint8_t seed) {
    testfiles::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}

// Writes `bytes` at `address` as `format` to `path`.
inline void WriteImageFile(const std::string& path, ImageFormat format, uint64_t address,
                           const testfiles::Bytes& bytes, std::optional<uint64_t> start = {}) {
    MemoryImage image;
    image.Write(address, bytes.data(), bytes.size(), OverlapPolicy::Error);
    image.start = start;
    ImageRecipe recipe;
    recipe.to = format;
    ASSERT_TRUE(SaveImage(recipe, image, path, kNoStop).succeeded()) << path;
}

} // namespace fixtures
