// How morvane-cli ends: its exit statuses and the one line a failure prints.
#pragma once

#include "image_result.h"
#include "result.h"

#include <string>

enum ExitStatus : int {
    EXIT_STATUS_OK = 0,
    EXIT_STATUS_FAILED = 1,
    EXIT_STATUS_USAGE = 2,
    EXIT_STATUS_STOPPED = 130,
};

// Prints "morvane-cli: SUBJECT: MESSAGE" on standard error and returns EXIT_STATUS_FAILED.
int ReportFailure(const std::string& subject, const char* message);

// CONV_OK gives EXIT_STATUS_OK; CONV_ERR_STOPPED reports ResultMessage on `subject` and gives
// EXIT_STATUS_STOPPED; any other code reports ResultMessage(code) on `subject`.
int ReportResult(const std::string& subject, ResultCode code);

// Prints "morvane-cli: PATH[:LINE]: REASON" for a refused image and returns EXIT_STATUS_FAILED.
int ReportImageFailure(const std::string& path, const ImageResult& result);
