// Runs one engine job while a second thread keeps a signalled stop request raised and draws the
// progress line, the way a job window polls its worker.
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

// Clears both stop flags, runs the job on the calling thread and returns its result. A SIGINT or
// SIGTERM (stop_signals.h) raises both stop flags, as the Stop button does, and the watcher keeps
// them raised until the job has ended; a signal that arrived before gives CONV_ERR_STOPPED at once.
ResultCode RunWatchedJob(const JobRun& run);

// Whether standard error is a terminal, so that a progress line can be drawn there.
bool ProgressWanted(bool quiet);
