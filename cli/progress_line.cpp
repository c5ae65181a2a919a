/*
 * Builds the progress text from a sample, with Size scaling the byte counts and the rate; the rate
 * stays empty while no time has passed.
 */
#include "progress_line.h"

#include <algorithm>
#include <cstdio>

namespace {

// Divides by 1024 at most three times: 1536 gives "1.5 KiB", and larger values than GiB stay in
// GiB.
std::string Size(double bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 3) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

} // namespace

std::string FormatProgress(const ProgressSample& sample, double seconds) {
    const uint64_t done = sample.total ? std::min(sample.done, sample.total) : sample.done;
    const std::string rate = seconds > 0 ? Size(double(done) / seconds) + "/s" : "";
    if (sample.total == 0)
        return Size(double(done)) + "  " + rate;
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3u%%", unsigned(done * 100 / sample.total));
    return std::string(percent) + "  " + Size(double(done)) + " of " + Size(double(sample.total)) +
           "  " + rate;
}
