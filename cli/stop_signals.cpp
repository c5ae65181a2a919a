#include "stop_signals.h"

#include "core/atomic_output.h"

#include <atomic>
#include <pthread.h>
#include <unistd.h>

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler sets atomics");
std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_signalStop{false};
std::atomic<bool> g_fileSizeLimitReached{false};

// A closed terminal (SIGHUP) stops the job as Ctrl+C does, so that it too leaves no temporary file.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnStopSignal(int signal) {
    int none = 0;
    if (g_stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed)) {
        g_signalStop.store(true, std::memory_order_relaxed);
        return;
    }
    // The second signal: whoever sent it wants the program gone now. The signal is blocked
    // while its handler runs, so it ends the program as soon as the handler returns.
    RemoveOutstandingOutputs();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Every write past the limit raises it again: the stop flag is raised each time, nothing ends
// here.
void OnFileSizeLimit(int) {
    g_fileSizeLimitReached.store(true, std::memory_order_relaxed);
    g_signalStop.store(true, std::memory_order_relaxed);
}

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void InstallStopHandlers() {
    for (int signal : kStopSignals) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // interrupted system calls go on
        sigaction(signal, &action, nullptr);
    }
    struct sigaction old = {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
        struct sigaction action = {};
        action.sa_handler = OnFileSizeLimit;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGXFSZ, &action, nullptr);
    }
}

bool FileSizeLimitReached() {
    return g_fileSizeLimitReached.load(std::memory_order_relaxed);
}

int StopSignal() {
    return g_stopSignal.load(std::memory_order_relaxed);
}

const std::atomic<bool>& StopFlag() {
    return g_signalStop;
}

void DieBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal); // not reached: the default action of a stop signal ends the program
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}
