// What a step of the image pipeline comes to: success, a reader's or writer's result code on a
// file with where and why, or a refusal of the recipe itself (an overlap, an empty crop).
#pragma once

#include "core/result.h"
#include "core/result_detail.h"

#include <string>

struct ImageOutcome {
    ResultCode code = CONV_OK;
    std::string subject; // the file or option the failure names
    ResultDetail detail; // a result code's line or program header, and reason
    std::string refusal; // a refusal of the recipe: the whole text after the subject

    static ImageOutcome Success() { return {}; }
    static ImageOutcome Of(const std::string& subject, ResultCode code,
                           const ResultDetail& detail = {}) {
        return {code, subject, detail, {}};
    }
    static ImageOutcome Refusal(const std::string& subject, const std::string& text) {
        return {CONV_ERR_BAD_PARAM, subject, {}, text};
    }
    bool succeeded() const { return code == CONV_OK; }
};
