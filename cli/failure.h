// How morvane-cli ends: its exit statuses and the one line a failure prints.
#pragma once

#include "image_result.h"
#include "result.h"
#include "result_detail.h"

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
// EXIT_STATUS_STOPPED; any other code reports ResultMessage(code) on `subject`, with where and
// why from `detail`: "morvane-cli: app.hex:17: MESSAGE (checksum 3C, expected 3D)" or
// "morvane-cli: app.elf: program header 2: MESSAGE (segment bytes past the end of the file)".
int ReportResult(const std::string& subject, ResultCode code, const ResultDetail& detail = {});

// The subject of a failure line: the file, with ":LINE" or ": program header N" from `detail`.
std::string FailureSubject(const std::string& file, const ResultDetail& detail);

// The message of a failure line: ResultMessage(code), with " (REASON)" from `detail`.
std::string FailureMessage(ResultCode code, const ResultDetail& detail);

// Prints "morvane-cli: PATH[:LINE]: REASON" for a refused image and returns EXIT_STATUS_FAILED.
int ReportImageFailure(const std::string& path, const ImageResult& result);
