#include "core/block_writer.h"

#include <utility>

BlockWriter::BlockWriter(FILE* dest, size_t blockSize)
    : dest_(dest),
      blockSize_(blockSize), blocks_{std::make_unique_for_overwrite<char[]>(blockSize)} {}

BlockWriter::~BlockWriter() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

bool BlockWriter::Put(const char* bytes, size_t size) {
    // A stream may take a whole block and only mark the failure of the write behind it.
    return size == 0 || (std::fwrite(bytes, 1, size, dest_) == size && !std::ferror(dest_));
}

bool BlockWriter::Write(size_t size) {
    if (thread_.joinable()) {
        std::unique_lock lock(mutex_);
        Drain(lock);
        if (failed_)
            return false;
    }
    // The thread holds no block: the stream is the caller's until the next WriteBehind.
    return Put(block(), size);
}

bool BlockWriter::WriteBehind(size_t size) {
    const int next = 1 - current_;
    if (!blocks_[next])
        blocks_[next] = std::make_unique_for_overwrite<char[]>(blockSize_);
    std::unique_lock lock(mutex_);
    moved_.wait(lock, [this] { return queued_ < 0; });
    queued_ = current_;
    queuedSize_ = size;
    if (!thread_.joinable())
        thread_ = std::thread(&BlockWriter::Run, this);
    else if (writing_ < 0)
        handed_.notify_one(); // a busy thread looks for the block before it waits
    moved_.wait(lock, [this, next] { return writing_ != next || failed_; });
    current_ = next;
    return !failed_;
}

void BlockWriter::Drain(std::unique_lock<std::mutex>& lock) {
    moved_.wait(lock, [this] { return queued_ < 0 && writing_ < 0; });
}

void BlockWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return queued_ >= 0 || quit_; });
        if (queued_ < 0)
            return;
        writing_ = std::exchange(queued_, -1);
        const char* bytes = blocks_[writing_].get();
        const size_t size = queuedSize_;
        moved_.notify_one();
        // After a failure the rest is dropped: nothing follows a missing block.
        const bool skip = failed_;
        lock.unlock();
        const bool written = skip || Put(bytes, size);
        lock.lock();
        failed_ = failed_ || !written;
        writing_ = -1;
        moved_.notify_one();
    }
}
