// What an engine operation found beside its result code: where in the source, and why. The
// windows show it below the code's message (DetailText); morvane-cli prints it with the message.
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

// Where and why in one line, as a window shows it below a failure's message: "line 17: checksum
// 3C, expected 3D", "program header 2: segment bytes past the end of the file", the reason alone
// when there is no place, "" when nothing was found.
inline std::string DetailText(const ResultDetail& detail) {
    std::string place;
    if (detail.line != 0)
        place = "line " + std::to_string(detail.line);
    else if (detail.header >= 0)
        place = "program header " + std::to_string(detail.header);
    if (place.empty() || detail.reason.empty())
        return place + detail.reason;
    return place + ": " + detail.reason;
}
