// The outcome of reading or writing a memory image: a result code with the line (of a text
// input, 0 where none applies) and a reason a person can act on.
#pragma once

#include "result.h"

#include <cstdint>
#include <string>

struct ImageResult {
    ResultCode code = CONV_OK;
    uint64_t line = 0;
    std::string reason;

    bool failed() const { return code != CONV_OK; }
    static ImageResult Fail(ResultCode code, std::string reason, uint64_t line = 0) {
        return {code, line, std::move(reason)};
    }
};
