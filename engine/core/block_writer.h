// Blocks of bytes handed to a stream, either on the calling thread or, for large outputs, on a
// thread of its own: the system's work of storing a block (on a RAM disk mostly the allocation
// of its pages) then overlaps the making of the next one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

class BlockWriter {
public:
    BlockWriter(FILE* dest, size_t blockSize);
    // Waits for the block the thread is writing; call Write first to see whether it succeeded.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block to fill, of the size given.
    char* block() const { return blocks_[current_].get(); }

    // Hands the first `size` bytes of block() to the stream on the calling thread, after every
    // block handed to the thread. False when this or an earlier write failed.
    bool Write(size_t size);

    // Hands them to the thread instead, which starts the first time, and makes the other block
    // the one to fill once the thread has written what that one held. Nothing reaches the stream
    // but whole blocks, in the order handed. False once a write has failed.
    bool WriteBehind(size_t size);

private:
    bool Put(const char* bytes, size_t size);
    void Run();
    // Waits until the thread holds no block (`lock` on mutex_).
    void Drain(std::unique_lock<std::mutex>& lock);

    FILE* dest_;
    size_t blockSize_;
    std::unique_ptr<char[]> blocks_[2];
    int current_ = 0;

    std::mutex mutex_;
    std::condition_variable handed_; // to the thread: a block is queued, or the writer is done
    std::condition_variable moved_;  // to the caller: a block was taken or written
    int queued_ = -1;                // the block handed to the thread and not yet taken, or -1
    size_t queuedSize_ = 0;
    int writing_ = -1; // the block the thread is writing, or -1
    bool failed_ = false;
    bool quit_ = false;
    std::thread thread_; // started by the first WriteBehind
};
