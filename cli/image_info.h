// The info report of a file read into a memory image by its format's reader (S-records, UF2,
// TI-TXT): where its data lies, the gaps, its start address and what the reader found beside.
#pragma once

#include "core/result_detail.h"
#include "formats/format_table.h"
#include "memory/memory_image.h"

#include <optional>
#include <string>
#include <vector>

struct ImageInfo {
    const FormatRow* format = nullptr;
    MemoryImage image;
    std::vector<FormatFact> facts;
};

// Reads the file at `path` as `format` with `options` (the UF2 family, bytes given twice);
// `detail`, when given, names a refused record's place and why.
ResultCode ReadImageInfo(const std::string& path, const FormatRow& format,
                         const FormatReadOptions& options, ImageInfo& info,
                         ResultDetail* detail = nullptr);

std::string ImageInfoText(const std::string& path, const ImageInfo& info);
std::string ImageInfoJson(const std::string& path, const ImageInfo& info);
