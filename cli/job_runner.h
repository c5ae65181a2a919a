// Runs one engine job while a second thread draws the progress line, the way a job window polls
// its worker.
#pragma once

#include "core/result.h"
#include "progress_line.h"

#include <functional>

struct JobRun {
    std::function<ResultCode()> job;
    // Read by the watching thread while the job runs; must not touch the job's streams.
    std::function<ProgressSample()> progress;
    bool showProgress = false;
};

// Runs the job on the calling thread and returns its result; the job passes StopFlag()
// (stop_signals.h) to its engine, which a SIGINT or SIGTERM raises as the Stop button does. A
// signal that arrived before gives CONV_ERR_STOPPED at once. Only a job that shows progress gets
// the watching thread.
ResultCode RunWatchedJob(const JobRun& run);

// Whether standard error is a terminal, so that a progress line can be drawn there.
bool ProgressWanted(bool quiet);
