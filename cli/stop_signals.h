// SIGINT, SIGTERM and SIGHUP as build tools handle them: the first stops the job as the Stop button
// does, and once its outputs are removed and the stop reported, the program ends by that same
// signal, so that a shell shows 130, 143 or 129 and make treats its target as unfinished. A second
// signal removes the outputs at once and ends the program. A signal ignored when the program
// started (nohup, trap '' INT) stays ignored.
//
// On Windows (stop_signals_windows.cpp) the console's Ctrl+C, Ctrl+Break and close events take
// their place, reported as SIGINT, SIGBREAK and SIGTERM, with the same cleanup; a stopped program
// ends with STATUS_CONTROL_C_EXIT (0xC000013A, what cmd.exe shows for Ctrl+C) instead of by a
// signal, so that a build tool tells a stop from a failure (exit code 1 or 2).
#pragma once

#include <atomic>
#include <csignal>

// From now on SIGINT, SIGTERM and SIGHUP, unless ignored at the start, ask the job to stop.
// SIGXFSZ (a write past the file-size limit, ulimit -f) does too, but is no stop by the user: the
// write that raised it fails, the job ends with its temporary files removed, and the program
// exits with status 1 and a line that names the limit (FileSizeLimitReached).
void InstallStopHandlers();

// Whether a write has gone past the file-size limit since InstallStopHandlers.
bool FileSizeLimitReached();

// The signal that asked for a stop, 0 while none has arrived.
int StopSignal();

// The flag every engine operation of the run polls: raised by the first stop signal and never
// cleared, so that whatever runs after the signal stops too.
const std::atomic<bool>& StopFlag();

// Ends the program by `signal` with its default action.
[[noreturn]] void DieBySignal(int signal);

// Holds the stop signals back while it lives, on the calling thread: for the renames that put
// the outputs in place, and for threads that must leave the signals to the job's thread. A signal
// held back is handled when it ends, so StopSignal() tells of it afterwards.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
#ifndef _WIN32
    sigset_t saved_; // the mask before
#endif
};
