// Reading the inputs of an image, each read as its format says or else told by its content.
#pragma once

#include "core/result_detail.h"
#include "image/image_recipe.h"
#include "image/memory_image.h"
#include "image/pipeline_sink.h"

#include <optional>
#include <string>

// ELF magic, else the first line (after a UTF-8 byte-order mark and blank lines) within the first
// 4 KiB that starts with ':' for Intel HEX, or 'S' and a digit for S-records, where only lines of
// printable text (comments) come before it; anything else is BIN.
InputFormat FormatOfContent(const std::string& path);

// Reads `input` into `image`: ELF/AXF at its load addresses with its entry point as start,
// HEX and S-records with their own addresses and start records, BIN at the input's @ADDR or
// else `base`. @ADDR on anything but BIN, and BIN without an address, are refused;
// `detail` says where and why an input is refused; `sink`, when given, hears of the reading. The
// readers poll `stop`.
ResultCode ReadImageInput(const ImageInput& input, std::optional<uint32_t> base, MemoryImage& image,
                          const std::atomic<bool>& stop, ResultDetail* detail = nullptr,
                          PipelineSink* sink = nullptr);
