// Saving a built image: written through the whole-output writer, so that the destination is
// replaced only by a complete file and an old one stays as it was when anything fails.
#pragma once

#include "image/image_outcome.h"
#include "image/image_recipe.h"
#include "memory/memory_image.h"

#include <atomic>
#include <string>

// Writes `image` as `recipe` says (format, record layout) to `path`, or with --split to one file
// per range named after `path`; `stop` stops the writing.
ImageOutcome SaveImage(const ImageRecipe& recipe, const MemoryImage& image, const std::string& path,
                       const std::atomic<bool>& stop);
