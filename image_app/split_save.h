// A BIN image whose data lies far apart (flash, and a configuration block far above it), as
// Morvane Image saves it: one file per range, every file or none, as morvane-cli's --split.
#pragma once

#include "input_summary.h"

#include "image/image_outcome.h"
#include "image/image_recipe.h"
#include "memory/memory_image.h"

#include <atomic>
#include <vector>

// The ranges the inputs' data would be saved as (cropped as the recipe says), when the recipe
// writes one BIN longer than its bound that a split would write instead; none otherwise.
std::vector<AddressSpan> FarApartInputs(const ImageRecipe& recipe,
                                        const std::vector<InputSummary>& summaries);

// Writes every file of the split of `image`, named after recipe.output, and puts them in place
// only when all are complete.
ImageOutcome SaveSplitImage(const ImageRecipe& recipe, const MemoryImage& image,
                            const std::atomic<bool>& stop);
