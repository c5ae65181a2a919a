// The progress line shown on a terminal while a job runs.
#pragma once

#include <cstdint>
#include <string>

// How far a job has got, in bytes of its input; total 0 when the size is not known.
struct ProgressSample {
    uint64_t done = 0;
    uint64_t total = 0;
};

// " 42%  6.7 MiB of 16.0 MiB  12.3 MiB/s": the percentage (at most 100), the bytes done and the
// rate over `seconds`; without a known total, the bytes and the rate alone.
std::string FormatProgress(const ProgressSample& sample, double seconds);
