// Reading the inputs of an image, each read as its format says or else told by its content.
#pragma once

#include "core/result_detail.h"
#include "image/image_recipe.h"
#include "image/pipeline_sink.h"
#include "memory/memory_image.h"

#include <optional>
#include <string>

// A format's magic (ELF, UF2), else the first line (after a UTF-8 byte-order mark) that is a text
// format's record line (':' for Intel HEX, 'S' and a digit for S-records, '@' and a digit for
// TI-TXT), whatever lines of any length and any bytes (comments) come before it; content without
// a record line is BIN. Every command and Morvane Image tell a file's format by this one rule.
ImageFormat FormatOfContent(const std::string& path);

// Reads `input` into `image` (empty) with its format's reader: ELF/AXF at its load addresses with
// its entry point as start, the text formats and UF2 with their own addresses and start records,
// BIN at the input's @ADDR or else the address of `defaults` (0 with an offset), then moves it by
// the input's offset. @ADDR on anything but BIN, BIN without an address, and an offset that moves
// data or start address out of the 4 GiB address space are refused; `detail` says where and why
// an input is refused; `sink`, when given, hears of the reading; `facts`, when given, receives
// what the reader found beyond the bytes. The readers poll `stop`.
ResultCode ReadImageInput(const ImageInput& input, const FormatReadOptions& defaults,
                          MemoryImage& image, const std::atomic<bool>& stop,
                          ResultDetail* detail = nullptr, PipelineSink* sink = nullptr,
                          std::vector<FormatFact>* facts = nullptr);
