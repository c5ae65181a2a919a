// Blocks of bytes handed to a stream, either on the calling thread or, for large outputs, on a
// thread of its own: the system's work of storing a block (on a RAM disk mostly the allocation
// of its pages) then overlaps the making of the next ones.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

class BlockWriter {
public:
    BlockWriter(FILE* dest, size_t blockSize);
    // Waits for the blocks handed to the thread; call Write first to see whether they succeeded.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block to fill, of the size given.
    char* block() const { return blocks_[current_].get(); }

    // Hands the first `size` bytes of block() to the stream on the calling thread, after every
    // block handed to the thread. False when this or an earlier write failed.
    bool Write(size_t size);

    // Hands them to the thread instead, which starts the first time (where the system gives no
    // thread, they are written as by Write), and makes the next block the one to fill, once the
    // thread has written what that one held. Nothing reaches the stream but whole blocks, in the
    // order handed. False once a write has failed.
    bool WriteBehind(size_t size);

    // Blocks in turn: while the thread writes one, the caller may fill the others, so that a
    // late wake-up of the caller leaves the thread work to do.
    static constexpr size_t kBlocks = 4;

private:
    bool Put(const char* bytes, size_t size);
    bool Start();
    void Run();

    FILE* dest_;
    size_t blockSize_;
    std::array<std::unique_ptr<char[]>, kBlocks> blocks_;
    std::array<size_t, kBlocks> sizes_{};
    size_t current_ = 0;

    std::mutex mutex_;
    std::condition_variable handed_;  // to the thread: a block is handed, or the writer is done
    std::condition_variable written_; // to the caller: the thread has written a block
    size_t oldest_ = 0;               // the block the thread writes next or is writing
    size_t pending_ = 0; // blocks handed to the thread and not yet written, from oldest_ on
    bool failed_ = false;
    bool quit_ = false;
    std::thread thread_; // started by the first WriteBehind
};
