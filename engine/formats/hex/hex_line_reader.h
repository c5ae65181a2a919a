// Line-by-line reading of a HEX stream through one large fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Hands out the stream's lines as pieces of at most kMaxPiece characters, each ending after its
// line end (CR, LF or CR LF) when the line fits, the way a 1024-character line buffer reads
// them: a longer line comes in several pieces, each handled as a line of its own. The text is read
// in large blocks and the pieces point into the buffer, so nothing is allocated or copied per line.
// A UTF-8 byte-order mark, which some editors put at the start of a text, is passed over, so that
// the first line still begins with its colon.
class HexLineReader {
public:
    static constexpr size_t kMaxPiece = 1023;

    explicit HexLineReader(FILE* stream);

    // False when the buffer could not be obtained.
    bool ready() const { return buffer_ != nullptr; }
    // The next piece; false at the end of the stream or on a read error (see failed()).
    bool Next(const char** piece, size_t* length);
    bool failed() const { return failed_; }
    // The number of the line the last piece belongs to, counted from 1.
    uint64_t line() const { return line_; }
    // Whether the last piece begins its line; false for the later pieces of a long line.
    bool startsLine() const { return startsLine_; }
    // Forgets what is buffered; for use after the stream has been sought back to its start.
    void Restart();
    // Moves the stream back to just after the last piece handed out.
    void GiveBack();

private:
    bool Refill();
    void SkipByteOrderMark();
    void Forget();

    FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool atStart_ = true; // nothing handed out yet: a byte-order mark may come first
    uint64_t line_ = 0;
    uint64_t nextLine_ = 1;
    bool startsLine_ = true;
};
