#include "failure.h"

#include <cstdio>

int ReportFailure(const std::string& subject, const char* message) {
    std::fprintf(stderr, "morvane-cli: %s: %s\n", subject.c_str(), message);
    return EXIT_STATUS_FAILED;
}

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

int ReportResult(const std::string& subject, ResultCode code, const ResultDetail& detail) {
    if (code == CONV_OK)
        return EXIT_STATUS_OK;
    ReportFailure(FailureSubject(subject, detail), FailureMessage(code, detail).c_str());
    return code == CONV_ERR_STOPPED ? EXIT_STATUS_STOPPED : EXIT_STATUS_FAILED;
}

int ReportImageFailure(const std::string& path, const ImageResult& result) {
    const std::string line = result.line ? ":" + std::to_string(result.line) : "";
    return ReportFailure(path + line, result.reason.c_str());
}
