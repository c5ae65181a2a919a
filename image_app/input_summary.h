// What one input of an image holds, for the inputs table and the map: read through the engine's
// input reader, then reduced to its ranges so that the bytes are held once, in the built image.
#pragma once

#include "image/image_inputs.h"
#include "image/image_outcome.h"
#include "image/image_recipe.h"
#include "image/pipeline_sink.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

struct InputSummary {
    ImageInput input;
    std::optional<ImageFormat> format; // unknown until the input is read, or when it is refused
    std::vector<AddressSpan> ranges;   // touching ranges joined
    uint64_t size = 0;                 // bytes held
    std::optional<uint64_t> start;     // the start address the input names
    std::string failure;               // "FILE:LINE: MESSAGE (REASON)" when it can't be read
};

// What `part`, read from `input`, holds.
InputSummary SummaryOf(const ImageInput& input, const MemoryImage& part);

// The first of `inputs` that is no regular file to read, refused with morvane-cli's words, or
// success. Looked at with stat alone, before anything opens them: opening a FIFO blocks, and a
// device such as /dev/zero never ends.
ImageOutcome CheckInputs(const std::vector<ImageInput>& inputs);

// Checks and reads `input` (a BIN input at the address of `defaults` when it has no address of
// its own); `stop` stops it.
InputSummary SummarizeInput(const ImageInput& input, const FormatReadOptions& defaults,
                            const std::atomic<bool>& stop, PipelineSink* sink = nullptr);
