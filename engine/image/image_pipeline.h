// The image pipeline of convert and merge, and of any window that builds images: read the
// inputs into one memory image (each moved by its offset), merge them by the overlap policy,
// crop, exclude, fill, swap, store checksums, set the start address, then write the image in one
// piece. The swap comes before the checksums so that they cover the bytes as written, and are
// stored in the byte order they name.
#pragma once

#include "image/image_outcome.h"
#include "image/image_recipe.h"
#include "image/pipeline_sink.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <cstdio>

// Builds the image `recipe` describes into `image`; a failure, or a stop (`stop`, polled by the
// readers), is the outcome. `sink`, when given, hears of every input read.
ImageOutcome BuildImage(const ImageRecipe& recipe, MemoryImage& image,
                        const std::atomic<bool>& stop, PipelineSink* sink = nullptr);

// Writes `image` to `dest` in the recipe's output format and record layout; the writers poll
// `stop`.
ImageOutcome WriteImage(const ImageRecipe& recipe, const MemoryImage& image, FILE* dest,
                        const std::atomic<bool>& stop, PipelineSink* sink = nullptr);
