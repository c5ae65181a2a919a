#include "os/helper_thread.h"

#include <pthread.h>
#include <signal.h>

std::thread StartHelperThread(std::function<void()> run) {
    sigset_t sent;
    sigfillset(&sent);
    for (int own : {SIGXFSZ, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
        sigdelset(&sent, own);
    // A new thread starts with the mask of the thread that creates it.
    sigset_t saved;
    pthread_sigmask(SIG_BLOCK, &sent, &saved);
    std::thread thread(std::move(run));
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return thread;
}
