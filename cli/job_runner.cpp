#include "job_runner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The progress line appears once a job has run this long, and is redrawn this often.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kPollPeriod = std::chrono::milliseconds(100);

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets atomic flags");
std::atomic<bool> g_signalSeen{false};

void OnStopSignal(int) {
    g_signalSeen.store(true, std::memory_order_relaxed);
    RequestStop();
    g_swapStopRequested.store(true, std::memory_order_relaxed);
}

} // namespace

void InstallStopHandlers() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the second signal takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

namespace {

// Blocks the stop signals in the calling thread while it lives, so that a thread started
// meanwhile inherits the mask and the signals reach the main thread only.
class StopSignalsBlocked {
public:
    StopSignalsBlocked() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

class ProgressDisplay {
public:
    explicit ProgressDisplay(bool enabled) : enabled_(enabled), start_(Clock::now()) {}
    void Update(const ProgressSample& sample) {
        const auto elapsed = Clock::now() - start_;
        if (!enabled_ || elapsed < kProgressDelay)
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
    bool enabled_;
    Clock::time_point start_;
    bool shown_ = false;
};

} // namespace

ResultCode RunJob(const JobRun& run) {
    if (StopSignalSeen())
        return CONV_ERR_STOPPED;
    g_stopRequested.store(false, std::memory_order_relaxed);
    g_swapStopRequested.store(false, std::memory_order_relaxed);

    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    ResultCode result = CONV_OK;
    std::thread worker;
    {
        StopSignalsBlocked blocked;
        worker = std::thread([&] {
            const ResultCode code = run.job();
            std::lock_guard lock(mutex);
            result = code;
            finished = true;
            ended.notify_one();
        });
    }

    ProgressDisplay display(run.showProgress);
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, kPollPeriod, [&] { return finished; })) {
        if (g_signalSeen.load(std::memory_order_relaxed)) {
            RequestStop();
            g_swapStopRequested.store(true, std::memory_order_relaxed);
        }
        lock.unlock();
        if (run.progress)
            display.Update(run.progress());
        lock.lock();
    }
    lock.unlock();
    worker.join();
    display.Clear();
    return result;
}

bool StopSignalSeen() {
    return g_signalSeen.load(std::memory_order_relaxed);
}

bool ProgressWanted(bool quiet) {
    return !quiet && isatty(STDERR_FILENO) == 1;
}
