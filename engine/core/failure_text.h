// The words of a failure, as morvane-cli prints them after its name and the windows show them:
// "app.hex:17: MESSAGE (REASON)" or "app.elf: program header 2: MESSAGE (REASON)".
#pragma once

#include "core/result.h"
#include "core/result_detail.h"

#include <string>

// The file, with ":LINE" or ": program header N" from `detail`.
std::string FailureSubject(const std::string& file, const ResultDetail& detail);

// ResultMessage(code), with " (REASON)" from `detail`.
std::string FailureMessage(ResultCode code, const ResultDetail& detail);
