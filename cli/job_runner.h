// Runs one engine job while a second thread watches for SIGINT and SIGTERM and draws the
// progress line, the way a job window polls its worker.
#pragma once

#include "progress_line.h"
#include "result.h"

#include <functional>

struct JobRun {
    std::function<ResultCode()> job;
    // Read by the watching thread while the job runs; must not touch the job's streams.
    std::function<ProgressSample()> progress;
    bool showProgress = false;
};

// From now on a SIGINT or SIGTERM asks the job to stop instead of ending the program; a signal
// that arrives before the job starts stops it before it does anything.
void InstallStopHandlers();

// Clears both stop flags, runs the job and returns its result. A SIGINT or SIGTERM raises both
// stop flags, as the Stop button does, and keeps them raised until the job has ended, so that an
// engine that clears its flag when it starts (or between segments) still sees the request.
// A second signal ends the program at once.
ResultCode RunJob(const JobRun& run);

// Whether a SIGINT or SIGTERM has arrived during RunJob.
bool StopSignalSeen();

// Whether standard error is a terminal, so that a progress line can be drawn there.
bool ProgressWanted(bool quiet);
