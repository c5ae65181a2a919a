#include "stop_signals.h"

#include "core/atomic_output.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_signalStop{false};

// The console runs this on a thread of its own. The first event asks for a stop; the job's
// thread then removes its outputs and ends the program. A second event ends it at once.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    int signal = 0;
    switch (event) {
    case CTRL_C_EVENT:
        signal = SIGINT;
        break;
    case CTRL_BREAK_EVENT:
        signal = SIGBREAK;
        break;
    case CTRL_CLOSE_EVENT:
        signal = SIGTERM;
        break;
    default:
        return FALSE; // log off and shut down: the default action
    }
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed)) {
        RemoveOutstandingOutputs();
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    g_signalStop.store(true, std::memory_order_relaxed);
    if (event == CTRL_CLOSE_EVENT) {
        // Windows ends the process once this returns: give the job's thread the few seconds the
        // system allows to finish its cleanup, then remove what is left.
        Sleep(4000);
        RemoveOutstandingOutputs();
    }
    return TRUE;
}

} // namespace

void InstallStopHandlers() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// Windows has no file-size limit of a process.
bool FileSizeLimitReached() {
    return false;
}

int StopSignal() {
    return g_stopSignal.load(std::memory_order_relaxed);
}

const std::atomic<bool>& StopFlag() {
    return g_signalStop;
}

void DieBySignal(int) {
    std::fflush(stdout);
    std::fflush(stderr);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The console's handler only raises the flag (or ends the program on a second event, where the
// outputs are removed anyway), so there is nothing to hold back.
StopSignalsHeld::StopSignalsHeld() = default;
StopSignalsHeld::~StopSignalsHeld() = default;
