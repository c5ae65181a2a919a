// The info report of a Motorola S-record file: where its data lies and its start address.
#pragma once

#include "core/result_detail.h"
#include "image/memory_image.h"

#include <string>

struct SrecInfo {
    MemoryImage image;
};

// Reads the S-record file at `path`; `detail`, when given, names a refused record's line and why.
ResultCode ReadSrecInfo(const std::string& path, SrecInfo& info, ResultDetail* detail = nullptr);

std::string SrecInfoText(const std::string& path, const SrecInfo& info);
std::string SrecInfoJson(const std::string& path, const SrecInfo& info);
