// Whole record lines gathered in one block and handed to a stream: the Intel HEX writer's and the
// S-record writer's output.
#pragma once

#include "core/block_writer.h"
#include "core/result.h"

#include <cstddef>
#include <cstdio>

// When records reach the file.
enum class HexFlush {
    // Each record is written with one write and flushed: the file grows record by record.
    EveryRecord,
    // Records are gathered and handed to the file in large blocks, written on a thread of their
    // own while the next block is made: far fewer writes, for runs where nobody watches the file
    // grow.
    LargeBlocks,
};

class RecordOutput {
public:
    RecordOutput(FILE* dest, HexFlush flush)
        : blocks_(dest, kBlockSize), block_(blocks_.block()), dest_(dest), flush_(flush) {}
    RecordOutput(const RecordOutput&) = delete;
    RecordOutput& operator=(const RecordOutput&) = delete;

    // Room for one line of at most `size` characters (at most kBlockSize), handing the block to
    // the stream first when it lacks the room; null once a write has failed.
    char* Reserve(size_t size) {
        if (kBlockSize - used_ < size && Hand(false) != CONV_OK)
            return nullptr;
        return failed_ ? nullptr : block_ + used_;
    }
    // The line that Reserve gave ends at `end`. With HexFlush::EveryRecord it is written and
    // flushed at once.
    ResultCode Commit(char* end) {
        used_ = static_cast<size_t>(end - block_);
        return flush_ == HexFlush::EveryRecord ? Hand(true) : CONV_OK;
    }
    // Hands every gathered line to the stream and flushes it. Call on every way out: returns
    // `result`, or CONV_ERR_WRITE_DEST when `result` is CONV_OK and the lines can't be written.
    ResultCode Finish(ResultCode result);

    static constexpr size_t kBlockSize = 256 * 1024;

private:
    ResultCode Hand(bool flushStream);

    BlockWriter blocks_;
    char* block_; // blocks_.block(), the block being filled
    FILE* dest_;
    HexFlush flush_;
    bool failed_ = false;
    size_t used_ = 0;
};
