// What one input of an image holds, for the inputs table and the map: read through the engine's
// input reader, then reduced to its ranges so that the bytes are held once, in the built image.
#pragma once

#include "image/image_inputs.h"
#include "image/image_recipe.h"
#include "image/pipeline_sink.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

struct InputSummary {
    ImageInput input;
    ImageFormat format = ImageFormat::Bin;
    std::vector<AddressSpan> ranges; // touching ranges joined
    uint64_t size = 0;               // bytes held
    std::optional<uint64_t> start;   // the start address the input names
    std::string failure;             // "FILE:LINE: MESSAGE (REASON)" when it can't be read
};

// What `part`, read from `input`, holds.
InputSummary SummaryOf(const ImageInput& input, const MemoryImage& part);

// Reads `input` (a BIN input at the address of `defaults` when it has no address of its own);
// `stop` stops it.
InputSummary SummarizeInput(const ImageInput& input, const FormatReadOptions& defaults,
                            const std::atomic<bool>& stop, PipelineSink* sink = nullptr);
