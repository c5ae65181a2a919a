/*
 * Words a failure from its result code and ResultDetail. A line number takes precedence over a
 * program header, and header 0 is a real place, since only negative values mean none.
 */
#include "core/failure_text.h"

std::string FailureSubject(const std::string& file, const ResultDetail& detail) {
    if (detail.line != 0)
        return file + ":" + std::to_string(detail.line);
    if (detail.header >= 0)
        return file + ": program header " + std::to_string(detail.header);
    return file;
}

std::string FailureMessage(ResultCode code, const ResultDetail& detail) {
    std::string message = ResultMessage(code);
    if (!detail.reason.empty())
        message += " (" + detail.reason + ")";
    return message;
}
