// The info report of a Motorola S-record file: where its data lies and its start address.
#pragma once

#include "image_result.h"
#include "memory_image.h"

#include <string>

struct SrecInfo {
    MemoryImage image;
};

// Reads the S-record file at `path`; a refused record gives its line and reason.
ImageResult ReadSrecInfo(const std::string& path, SrecInfo& info);

std::string SrecInfoText(const std::string& path, const SrecInfo& info);
std::string SrecInfoJson(const std::string& path, const SrecInfo& info);
