// A BIN output cut where its data lies far apart (flash, and a configuration block 256 MiB
// above it): the ranges, the names of their files, and the writing of them all.
#pragma once

#include "image/image_outcome.h"
#include "image/image_recipe.h"
#include "image/pipeline_sink.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// `spans`, in any order and overlapping, sorted and joined where they overlap or touch.
std::vector<AddressSpan> JoinedSpans(std::vector<AddressSpan> spans);

// The spans of `data` (in address order, not overlapping) joined where less than `gap` lies
// between them: the ranges a split BIN output writes, one file each.
std::vector<AddressSpan> FarApartRanges(const std::vector<AddressSpan>& data, uint64_t gap);

struct SplitFile {
    std::string name; // OUT-0xADDRESS.bin
    AddressSpan span; // written from start to end, the gaps filled with 0xFF
};

// The files `recipe` splits `image` into, by its split gap.
std::vector<SplitFile> SplitFiles(const ImageRecipe& recipe, const MemoryImage& image);

// Writes every file of the split through `open` (null when a file can't be made). The names are
// checked first as every output is (not an input, no folder, no name given twice through a
// link), so that a refused name opens nothing; the caller puts the files in place only when all
// of them are written.
using SplitOpener = std::function<FILE*(const std::string& name)>;
ImageOutcome WriteSplitImage(const ImageRecipe& recipe, const MemoryImage& image,
                             const SplitOpener& open, const std::atomic<bool>& stop,
                             PipelineSink* sink = nullptr);
