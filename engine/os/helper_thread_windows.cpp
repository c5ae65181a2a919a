#include "os/helper_thread.h"

// Console control events arrive on a thread of their own; no thread has a signal mask.
std::thread StartHelperThread(std::function<void()> run) {
    return std::thread(std::move(run));
}
