/*
 * Splits a stream into lines, or into pieces of kMaxPiece bytes where a line is longer, without
 * copying them out of its buffer. Next searches the unread bytes between begin_ and end_ and calls
 * Refill when they hold neither a line feed nor a full piece. Refill moves those bytes to the
 * front, so a piece is valid only until the following call of Next.
 */
#include "hex_line_reader.h"

#include <cstring>
#include <new>
#include <sys/types.h>

namespace {
// Large enough that reading costs few system calls, small enough to stay in the caches.
constexpr size_t kBufferSize = 256 * 1024;
} // namespace

HexLineReader::HexLineReader(FILE* stream)
    : stream_(stream), buffer_(new (std::nothrow) char[kBufferSize]) {}

bool HexLineReader::Next(const char** piece, size_t* length) {
    if (atStart_)
        SkipByteOrderMark();
    for (;;) {
        const size_t available = end_ - begin_;
        const char* start = buffer_.get() + begin_;
        const size_t limit = available < kMaxPiece ? available : kMaxPiece;
        if (const void* feed = std::memchr(start, '\n', limit)) {
            *length = static_cast<size_t>(static_cast<const char*>(feed) - start) + 1;
        } else if (available >= kMaxPiece || (atEnd_ && available > 0)) {
            *length = limit;
        } else if (atEnd_ || !Refill()) {
            return false;
        } else {
            continue;
        }
        *piece = start;
        begin_ += *length;
        return true;
    }
}

void HexLineReader::SkipByteOrderMark() {
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    constexpr size_t kMarkLength = sizeof kMark - 1;
    atStart_ = false;
    // A stream shorter than the mark ends this loop through atEnd_.
    while (end_ - begin_ < kMarkLength && !atEnd_ && Refill()) {
    }
    if (end_ - begin_ >= kMarkLength &&
        std::memcmp(buffer_.get() + begin_, kMark, kMarkLength) == 0)
        begin_ += kMarkLength;
}

bool HexLineReader::Refill() {
    const size_t kept = end_ - begin_;
    std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    const size_t wanted = kBufferSize - kept;
    const size_t got = std::fread(buffer_.get() + end_, 1, wanted, stream_);
    end_ += got;
    if (got < wanted) {
        if (std::ferror(stream_)) {
            failed_ = true;
            return false;
        }
        atEnd_ = true;
    }
    return true;
}

// Forgets the buffered bytes and the end and error state; the stream's own position is left alone.
void HexLineReader::Restart() {
    begin_ = end_ = 0;
    atEnd_ = failed_ = false;
    atStart_ = true;
}

void HexLineReader::GiveBack() {
    // Moves the stream back over bytes read ahead but not given out, so its position matches what
    // Next has delivered.
    if (end_ > begin_)
        fseeko(stream_, -static_cast<off_t>(end_ - begin_), SEEK_CUR);
    begin_ = end_ = 0;
}
