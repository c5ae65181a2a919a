#include "worker_thread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// What a worker shares with its owner: a gate the test opens, and what the worker writes.
struct Job {
    std::atomic<bool> go{false};
    std::atomic<bool> started{false};
    unsigned result = 0;
    int written = 0; // plain memory, read by the owner only after it has seen the end
};

unsigned GatedProc(void* param) {
    auto* job = static_cast<Job*>(param);
    job->started = true;
    while (!job->go)
        Sleep(1);
    job->written = 42;
    return job->result;
}

unsigned WaitForEnd(const CWinThread* thread) {
    unsigned code = STILL_ACTIVE;
    while (GetExitCodeThread(thread, &code) && code == STILL_ACTIVE)
        Sleep(1);
    return code;
}

} // namespace

TEST(WorkerThread, ReadsStillActiveWhileRunningAndTheResultAfter) {
    for (unsigned result : {0u, 820u, 0xFFFFFFFFu}) {
        Job job;
        job.result = result;
        CWinThread* thread = AfxBeginThread(GatedProc, &job);
        ASSERT_NE(thread, nullptr);
        while (!job.started)
            Sleep(1);

        unsigned code = 0;
        ASSERT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(code, STILL_ACTIVE);

        job.go = true;
        EXPECT_EQ(WaitForEnd(thread), result);
        EXPECT_EQ(job.written, 42); // the worker's writes are visible once its end is seen

        // The object outlives the thread until its owner releases it.
        ASSERT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(code, result);
        delete thread;
    }
}

TEST(WorkerThread, ReleasingARunningThreadWaitsForItsEnd) {
    Job job;
    CWinThread* thread = AfxBeginThread(GatedProc, &job);
    ASSERT_NE(thread, nullptr);
    while (!job.started)
        Sleep(1);
    job.go = true;
    delete thread;
    EXPECT_EQ(job.written, 42);
}

TEST(WorkerThread, RefusesWhatItCannotStart) {
    Job job;
    job.go = true;
    EXPECT_EQ(AfxBeginThread(nullptr, &job), nullptr);
    EXPECT_EQ(AfxBeginThread(GatedProc, &job, THREAD_PRIORITY_NORMAL, 0, 0x4 /*suspended*/),
              nullptr);
    EXPECT_FALSE(job.started);

    unsigned code = 7;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
    EXPECT_EQ(code, 7u);
}

TEST(WorkerThread, SleepWaitsAtLeastTheTimeAsked) {
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
