// The engine's helper threads take none of the signals sent to the program, so that they reach
// the thread that started the work; a thread still gets those it brings on itself by writing.
#include "os/helper_thread.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<pthread_t> g_receiver;
std::atomic<bool> g_received{false};

void Record(int) {
    g_receiver.store(pthread_self());
    g_received.store(true);
}

TEST(HelperThread, ASignalSentToTheProgramReachesTheStartingThread) {
    struct sigaction action = {}, saved = {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
    g_received = false;
    sigset_t blocked;
    std::thread helper = StartHelperThread([&blocked] {
        pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
        kill(getpid(), SIGUSR1); // to the program, not to a thread
    });
    helper.join();
    // A signal for the process is taken by a thread that doesn't block it: only this one.
    for (int i = 0; i < 100000 && !g_received; ++i)
        sched_yield();
    sigaction(SIGUSR1, &saved, nullptr);
    ASSERT_TRUE(g_received);
    EXPECT_TRUE(pthread_equal(g_receiver.load(), pthread_self()));
    for (int sent : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        EXPECT_EQ(sigismember(&blocked, sent), 1) << sent;
    for (int own : {SIGXFSZ, SIGPIPE, SIGSEGV})
        EXPECT_EQ(sigismember(&blocked, own), 0) << own;
}

TEST(HelperThread, TheStartingThreadKeepsItsSignals) {
    sigset_t before, after;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    StartHelperThread([] {}).join();
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    for (int sent : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        EXPECT_EQ(sigismember(&after, sent), sigismember(&before, sent)) << sent;
}

} // namespace
#else
TEST(HelperThread, ASignalSentToTheProgramReachesTheStartingThread) {
    SKIP_ON_WINDOWS("signals");
}
#endif
