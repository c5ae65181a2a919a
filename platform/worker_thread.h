// Worker threads in the form the job windows use: AfxBeginThread starts a function on a new
// thread and hands back its CWinThread; the owner polls it with GetExitCodeThread and deletes
// it once it has seen the end. The thread never deletes its own object, so the object stays
// valid however early the thread ends.
#pragma once

#include <atomic>
#include <thread>

// A worker body: one untyped argument; the result becomes the thread's exit code.
using AFX_THREADPROC = unsigned (*)(void* param);

// The exit code of a thread that has not ended yet.
constexpr unsigned STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_NORMAL = 0;

class CWinThread {
public:
    // Waits for the thread if it is still running, so that it never outlives its object.
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

private:
    CWinThread() = default;
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, void*, int, unsigned, unsigned);
    friend bool GetExitCodeThread(const CWinThread*, unsigned*);

    // Written once by the thread after its body returned (release), read by the owner
    // (acquire): whatever the body wrote before it returned is visible to the owner that sees
    // the code.
    std::atomic<unsigned> exitCode_{STILL_ACTIVE};
    std::thread thread_;
};

// Starts proc(param) on a new thread and returns its object, or nullptr when no thread can be
// made. Every thread runs at the system's normal priority with the default stack, so priority
// and stackSize are taken for the callers' form only; flags must be 0 (start at once): any
// other value makes no thread and returns nullptr.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int priority = THREAD_PRIORITY_NORMAL,
                           unsigned stackSize = 0, unsigned flags = 0);

// Stores STILL_ACTIVE while the thread runs and its body's result once it has ended. Returns
// false (and stores nothing) for a null thread.
bool GetExitCodeThread(const CWinThread* thread, unsigned* exitCode);

// Suspends the calling thread for the given number of milliseconds.
void Sleep(unsigned milliseconds);
