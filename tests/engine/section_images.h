// Images built from sections (an address and its bytes) for the writer tests of the formats
// written only, and the check that a peer tool is there.
#pragma once

#include "memory/memory_image.h"
#include "test_files.h"
#include "windows_skips.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Sections = std::vector<std::pair<uint64_t, testfiles::Bytes>>;

inline MemoryImage ImageOf(const Sections& sections) {
    MemoryImage image;
    for (const auto& [address, bytes] : sections)
        image.Write(address, bytes.data(), bytes.size(), OverlapPolicy::Error);
    return image;
}

// Whether `tool` is on the PATH (a POSIX shell's `command -v`).
inline bool HaveTool(const std::string& tool) {
    return testfiles::Run("command -v " + tool + " >/dev/null 2>&1") == 0;
}

// Skips the test unless every one of `tools` is there, naming the Debian package.
#define NEED_TOOL(tool, package)                                                                   \
    do {                                                                                           \
        SKIP_ON_WINDOWS(tool " is a Linux tool");                                                  \
        if (!HaveTool(tool))                                                                       \
            GTEST_SKIP() << tool << " (package " << package << ") is needed for this check";       \
    } while (0)
