#include "job_runner.h"

#include "stop_signals.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The progress line appears once a job has run this long, and is redrawn this often.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kPollPeriod = std::chrono::milliseconds(100);

} // namespace

namespace {

class ProgressDisplay {
public:
    ProgressDisplay() : start_(Clock::now()) {}
    void Update(const ProgressSample& sample) {
        const auto elapsed = Clock::now() - start_;
        if (elapsed < kProgressDelay)
            return;
        const double seconds = std::chrono::duration<double>(elapsed).count();
        std::fprintf(stderr, "\r%s\033[K", FormatProgress(sample, seconds).c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    // Removes the line, so that a message or the shell prompt starts on a clean line.
    void Clear() {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

private:
    Clock::time_point start_;
    bool shown_ = false;
};

// What the watching thread shares with the job's thread. The watcher keeps it alive, so the job
// can end without waiting for the watcher to wake up and leave.
struct Watch {
    // Until End: redraws the progress line.
    void Run(const std::function<ProgressSample()>& progress) {
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, kPollPeriod, [&] { return done; })) {
            if (progress)
                display.Update(progress());
        }
    }
    // After End the watcher touches nothing of the job's: not its progress, not the terminal.
    void End() {
        std::lock_guard lock(mutex);
        done = true;
        display.Clear();
        ended.notify_one();
    }

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    ProgressDisplay display;
};

} // namespace

// The job itself runs on the calling thread and the watching is done on the side: on a busy
// machine every hand-over between threads waits for the scheduler, and the job then needs none.
ResultCode RunWatchedJob(const JobRun& run) {
    if (StopSignal() != 0)
        return CONV_ERR_STOPPED;
    if (!run.showProgress)
        return run.job();

    const auto watch = std::make_shared<Watch>();
    {
        // The signals go to the job's thread, which opens and commits the outputs.
        const StopSignalsHeld held;
        std::thread([watch, progress = run.progress] { watch->Run(progress); }).detach();
    }
    // The watcher lets go of the job's progress also when the job throws (out of memory).
    struct EndWatch {
        Watch& watch;
        ~EndWatch() { watch.End(); }
    } endWatch{*watch};
    return run.job();
}

bool ProgressWanted(bool quiet) {
    return !quiet && isatty(STDERR_FILENO) == 1;
}
