// What a step of the image pipeline comes to: success, a reader's or writer's result code on a
// file with where and why, or a refusal of the recipe itself (an overlap, an empty crop).
#pragma once

#include "core/failure_text.h"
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

    // The one way a failure becomes words, for every front end: the subject with its line or
    // program header ("app.hex:17"), the message with its reason, and the two as one line
    // ("app.hex:17: MESSAGE (REASON)"), as morvane-cli prints it after its name.
    std::string Subject() const {
        return refusal.empty() ? FailureSubject(subject, detail) : subject;
    }
    std::string Message() const { return refusal.empty() ? FailureMessage(code, detail) : refusal; }
    std::string Line() const { return Subject() + ": " + Message(); }
};
