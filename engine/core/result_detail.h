// What an engine operation found beside its result code: where in the source, and why. The
// windows show the code's message alone; morvane-cli prints these with it.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <utility>

struct ResultDetail {
    uint64_t line = 0;  // Intel HEX: the line, counted from 1; 0 when the failure has none
    int header = -1;    // ELF/AXF: the program header, counted from 0; -1 when none
    std::string reason; // what was found, such as "checksum 3C, expected 3D"; "" when nothing
};

// Gives `code`, with what was found in `detail` when the caller asked for it.
inline ResultCode Refused(ResultCode code, ResultDetail* detail, ResultDetail found) {
    if (detail != nullptr)
        *detail = std::move(found);
    return code;
}
