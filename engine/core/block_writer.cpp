#include "core/block_writer.h"
#include "os/helper_thread.h"

#include <system_error>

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
        written_.wait(lock, [this] { return pending_ == 0; });
        if (failed_)
            return false;
    }
    // The thread holds no block: the stream is the caller's until the next WriteBehind.
    return Put(block(), size);
}

bool BlockWriter::Start() {
    try {
        thread_ = StartHelperThread([this] { Run(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool BlockWriter::WriteBehind(size_t size) {
    // Without a thread to be had, the block is written here, as by Write.
    if (!thread_.joinable() && !Start())
        return Write(size);
    sizes_[current_] = size;
    const size_t next = (current_ + 1) % kBlocks;
    if (!blocks_[next])
        blocks_[next] = std::make_unique_for_overwrite<char[]>(blockSize_);
    std::unique_lock lock(mutex_);
    ++pending_;
    handed_.notify_one();
    // The next block is the oldest one handed while every block is.
    written_.wait(lock, [this] { return pending_ < kBlocks || failed_; });
    current_ = next;
    return !failed_;
}

void BlockWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_.wait(lock, [this] { return pending_ > 0 || quit_; });
        if (pending_ == 0)
            return;
        const char* bytes = blocks_[oldest_].get();
        const size_t size = sizes_[oldest_];
        // After a failure the rest is dropped: nothing follows a missing block.
        const bool skip = failed_;
        lock.unlock();
        const bool written = skip || Put(bytes, size);
        lock.lock();
        failed_ = failed_ || !written;
        oldest_ = (oldest_ + 1) % kBlocks;
        --pending_;
        written_.notify_one();
    }
}
