#include "formats/hex/hex_line_reader.h"

#include "formats/hex/char_blocks.h"

#include <cstring>
#include <new>
#include <sys/types.h>

namespace {
// Large enough that reading costs few system calls, small enough to stay in the caches.
constexpr size_t kBufferSize = 256 * 1024;

// The index of the first CR or LF among the `size` characters at `text`, `size` when there is
// none.
size_t FindLineEnd(const char* text, size_t size) {
    size_t i = 0;
    for (; size - i >= sizeof(CharBlock); i += sizeof(CharBlock)) {
        const CharBlock block = LoadCharBlock(text + i);
        const unsigned at =
            FirstSet(reinterpret_cast<CharBlock>((block == '\r') | (block == '\n')));
        if (at < sizeof(CharBlock))
            return i + at;
    }
    while (i < size && text[i] != '\r' && text[i] != '\n')
        ++i;
    return i;
}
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
        // Only as far as one piece reaches is searched: a line that goes on is cut there anyway.
        const size_t cut = FindLineEnd(start, limit);
        const bool lineEnds = cut < limit;
        if (lineEnds) {
            *length = cut + 1;
            // A CR at the end of what is buffered may be the first half of a CR LF.
            if (start[cut] == '\r' && *length == available && !atEnd_) {
                if (!Refill())
                    return false;
                continue;
            }
            if (start[cut] == '\r' && *length < available && start[*length] == '\n')
                ++*length;
        } else if (available >= kMaxPiece || (atEnd_ && available > 0)) {
            *length = limit;
        } else if (atEnd_ || !Refill()) {
            return false;
        } else {
            continue;
        }
        startsLine_ = line_ != nextLine_;
        line_ = nextLine_;
        nextLine_ += lineEnds;
        *piece = start;
        begin_ += *length;
        return true;
    }
}

void HexLineReader::SkipByteOrderMark() {
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    constexpr size_t kMarkLength = sizeof kMark - 1;
    atStart_ = false;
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

void HexLineReader::Restart() {
    Forget();
    atEnd_ = failed_ = false;
    atStart_ = true;
    line_ = 0;
    nextLine_ = 1;
}

void HexLineReader::GiveBack() {
    if (end_ > begin_)
        fseeko(stream_, -static_cast<off_t>(end_ - begin_), SEEK_CUR);
    Forget();
}

void HexLineReader::Forget() {
    begin_ = end_ = 0;
}
