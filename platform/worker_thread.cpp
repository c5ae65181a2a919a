/*
 * Runs each worker body in a std::thread whose lambda stores the result in an atomic, so the owner
 * can poll without blocking.
 */
#include "worker_thread.h"

#include <chrono>
#include <system_error>

CWinThread::~CWinThread() {
    // Not joinable when std::thread failed to start, so deleting the object then skips the join.
    if (thread_.joinable())
        thread_.join();
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int /*priority*/,
                           unsigned /*stackSize*/, unsigned flags) {
    if (proc == nullptr || flags != 0)
        return nullptr;
    auto* thread = new CWinThread;
    try {
        thread->thread_ = std::thread([thread, proc, param] {
            // A body returning 259 would look as if it were still running.
            thread->exitCode_.store(proc(param), std::memory_order_release);
        });
    } catch (const std::system_error&) {
        delete thread;
        return nullptr;
    }
    return thread;
}

bool GetExitCodeThread(const CWinThread* thread, unsigned* exitCode) {
    // A null exitCode also yields false.
    if (thread == nullptr || exitCode == nullptr)
        return false;
    *exitCode = thread->exitCode_.load(std::memory_order_acquire);
    return true;
}

void Sleep(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
