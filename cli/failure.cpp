#include "failure.h"

#include <cstdio>

int ReportFailure(const std::string& subject, const char* message) {
    std::fprintf(stderr, "morvane-cli: %s: %s\n", subject.c_str(), message);
    return EXIT_STATUS_FAILED;
}

int ReportResult(const std::string& subject, ResultCode code) {
    if (code == CONV_OK)
        return EXIT_STATUS_OK;
    ReportFailure(subject, ResultMessage(code));
    return code == CONV_ERR_STOPPED ? EXIT_STATUS_STOPPED : EXIT_STATUS_FAILED;
}

int ReportImageFailure(const std::string& path, const ImageResult& result) {
    const std::string line = result.line ? ":" + std::to_string(result.line) : "";
    return ReportFailure(path + line, result.reason.c_str());
}
