#include "core/limits.h"
#include "core/text_and_streams.h"
#include "formats/hex/hex_digits.h"
#include "formats/hex/hex_line_reader.h"
#include "formats/titxt/titxt_image.h"

#include <algorithm>
#include <cinttypes>
#include <memory>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// How a character is shown in a reason: itself when printable, else its code.
std::string Shown(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 0x21 && code <= 0x7E ? Format("'%c'", c) : Format("character 0x%02X", code);
}

// Reads the text piece by piece as HexLineReader hands it out, so a line of any length is read
// without copying it: what a line is and how far its byte or address has come carries over
// from one piece to the next.
class TiTxtParser {
public:
    TiTxtParser(MemoryImage& image, const RepeatedBytes& repeated)
        : image_(image), repeated_(repeated) {}

    // Reads one piece of line `line` (its line end removed); false when it is refused (reason()).
    bool Piece(const char* text, size_t length, uint64_t line) {
        line_ = line;
        if (kBatch - count_ < HexLineReader::kMaxPiece && !Store())
            return false;
        size_t i = 0;
        for (; i < length && kind_ != Kind::Data; ++i) {
            if (!Character(text[i]))
                return false;
            if (kind_ == Kind::Data)
                break; // the digit that made the line a data line is read as data
        }
        // Data lines are nearly the whole file: their characters go through this loop alone.
        for (; i < length; ++i) {
            // The common case first: a byte of two digits and the blank after it, counted in a
            // local the stores into bytes_ can't alias.
            if (digits_ == 0) {
                const size_t room = static_cast<size_t>(std::min<uint64_t>(
                    kBatch - count_, ADDRESS_SPACE - std::min(ADDRESS_SPACE, cursor_ + count_)));
                size_t count = 0;
                uint8_t* out = bytes_ + count_;
                while (length - i >= 3 && text[i + 2] == ' ' && count < room) {
                    const uint8_t high = HEX_DIGIT_VALUE[static_cast<unsigned char>(text[i])];
                    const uint8_t low = HEX_DIGIT_VALUE[static_cast<unsigned char>(text[i + 1])];
                    if ((high | low) == HEX_NOT_DIGIT)
                        break;
                    out[count++] = static_cast<uint8_t>(high << 4 | low);
                    i += 3;
                }
                count_ += count;
            }
            if (i == length)
                break;
            const uint8_t value = HEX_DIGIT_VALUE[static_cast<unsigned char>(text[i])];
            if (value != HEX_NOT_DIGIT && digits_ == 0) {
                high_ = value;
                digits_ = 1;
            } else if (value != HEX_NOT_DIGIT && digits_ == 1) {
                if (cursor_ + count_ >= ADDRESS_SPACE)
                    return Refuse("data past 0xFFFFFFFF");
                bytes_[count_++] = static_cast<uint8_t>(high_ << 4 | value);
                digits_ = 2;
            } else if (value != HEX_NOT_DIGIT) {
                return Refuse("a byte of more than two hex digits: bytes are separated by blanks");
            } else if (IsBlank(text[i]) && digits_ != 1) {
                digits_ = 0;
            } else if (IsBlank(text[i])) {
                return Refuse("a byte of one hex digit");
            } else {
                return Refuse(Shown(text[i]) + " is not a hex digit");
            }
        }
        // Bytes that go on past all the image holds can't clash with it and wait for more; others
        // are stored with their line, so that a clash is named there.
        return appending_ || Store();
    }

    // Ends the current line; false when it is refused (reason()).
    bool EndLine() {
        const Kind kind = kind_;
        kind_ = Kind::Blank;
        switch (kind) {
        case Kind::Data:
            return digits_ != 1 || Refuse("a byte of one hex digit");
        case Kind::Address:
            if (digits_ == 0)
                return Refuse("@ without an address");
            [[fallthrough]];
        case Kind::AddressDone:
            if (!Store())
                return false;
            cursor_ = address_;
            appending_ = cursor_ >= image_.end();
            inSection_ = true;
            return true;
        case Kind::End:
            ended_ = true;
            endLine_ = line_;
            return true;
        default:
            return true;
        }
    }

    // Ends the file: stores what waits; false when it is refused (reason()).
    bool Finish() { return EndLine() && Store(); }

    // Why the last call gave false.
    std::string& reason() { return reason_; }
    bool ended() const { return ended_; }
    uint64_t endLine() const { return endLine_; }
    bool anyData() const { return anyData_; }

private:
    enum class Kind { Blank, Address, AddressDone, Data, End };

    bool Refuse(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }

    // One character of a line that is not (yet) a data line; false when it is refused.
    bool Character(char c) {
        switch (kind_) {
        case Kind::Blank:
            if (IsBlank(c))
                return true;
            if (ended_)
                return Refuse("text after the q line");
            if (c == '@') {
                kind_ = Kind::Address;
                address_ = 0;
                digits_ = 0;
                return true;
            }
            if (c == 'q' || c == 'Q') {
                kind_ = Kind::End;
                return true;
            }
            if (HEX_DIGIT_VALUE[static_cast<unsigned char>(c)] == HEX_NOT_DIGIT)
                return Refuse(Shown(c) + " begins no TI-TXT line (@ADDR, data or q)");
            if (!inSection_)
                return Refuse("data before any @ADDR line");
            kind_ = Kind::Data;
            digits_ = 0;
            return true;
        case Kind::Address:
            if (const uint8_t value = HEX_DIGIT_VALUE[static_cast<unsigned char>(c)];
                value != HEX_NOT_DIGIT) {
                if (digits_ == 8)
                    return Refuse("an address of more than 8 hex digits");
                address_ = address_ << 4 | value;
                ++digits_;
                return true;
            }
            if (!IsBlank(c))
                return Refuse(Shown(c) + " in the address");
            if (digits_ == 0)
                return Refuse("@ without an address");
            kind_ = Kind::AddressDone;
            return true;
        case Kind::AddressDone:
            return IsBlank(c) || Refuse("text after the address on its line");
        case Kind::End:
            return IsBlank(c) || Refuse("text after q on its line");
        default:
            return true;
        }
    }

    // Puts the bytes read and not yet stored into the image; false when they clash with it.
    bool Store() {
        std::string reason;
        if (!StoreInputBytes(image_, cursor_, bytes_, count_, repeated_, reason))
            return Refuse(reason);
        cursor_ += count_;
        anyData_ = anyData_ || count_ > 0;
        count_ = 0;
        return true;
    }

    MemoryImage& image_;
    const RepeatedBytes& repeated_;
    Kind kind_ = Kind::Blank;
    uint64_t line_ = 0;
    unsigned digits_ = 0; // of the byte or the address being read
    uint8_t high_ = 0;    // the first digit of a byte
    uint64_t address_ = 0;
    uint64_t cursor_ = 0;    // where the first byte not yet stored goes
    bool appending_ = false; // the section began past all the image held
    bool inSection_ = false;
    bool ended_ = false;
    uint64_t endLine_ = 0;
    bool anyData_ = false;
    std::string reason_;
    // The bytes not yet stored: room for one more piece, which completes at most one byte per
    // character, is kept.
    static constexpr size_t kBatch = 64 * 1024;
    uint8_t bytes_[kBatch];
    size_t count_ = 0;
};

} // namespace

bool IsTiTxtRecordLine(std::string_view line) {
    if (line.empty() || line[0] != '@')
        return false;
    size_t end = 1;
    while (end < line.size() && HEX_DIGIT_VALUE[static_cast<uint8_t>(line[end])] != HEX_NOT_DIGIT)
        ++end;
    if (end == 1 || end > 9)
        return false;
    for (; end < line.size(); ++end) {
        if (!IsBlank(line[end]) && line[end] != '\r' && line[end] != '\n')
            return false;
    }
    return true;
}

ResultCode ReadTiTxtImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                          ResultDetail* detail, const RepeatedBytes& repeated) {
    HexLineReader reader(source);
    if (!reader.ready())
        return Refused(CONV_ERR_INTERNAL, detail, {.reason = "out of memory"});
    auto parser = std::make_unique<TiTxtParser>(image, repeated);
    auto refused = [&](uint64_t line, std::string reason) {
        return Refused(CONV_ERR_TITXT_INVALID, detail, {.line = line, .reason = std::move(reason)});
    };
    bool ctrlZ = false; // the last piece ended in Ctrl-Z without a line end
    uint64_t pieces = 0;
    const char* text;
    size_t length;
    while (reader.Next(&text, &length)) {
        const uint64_t line = reader.line();
        if (pieces++ % 16 == 0 && stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        if (ctrlZ)
            return refused(line, "text after the end-of-file mark Ctrl-Z");
        const bool lineEnds = text[length - 1] == '\n' || text[length - 1] == '\r';
        while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
            --length;
        // A Ctrl-Z that ends a piece without a line end is the DOS end-of-file mark when no piece
        // follows; one that does refuses it above.
        ctrlZ = !lineEnds && length > 0 && text[length - 1] == DOS_END_OF_FILE;
        if (!parser->Piece(text, length - (ctrlZ ? 1 : 0), line) ||
            ((lineEnds || ctrlZ) && !parser->EndLine()))
            return refused(line, std::move(parser->reason()));
    }
    if (reader.failed())
        return CONV_ERR_READ_SOURCE;
    // A file cut short within its last line ends that line.
    if (!parser->Finish())
        return refused(reader.line(), std::move(parser->reason()));
    if (!parser->anyData())
        return refused(parser->ended() ? parser->endLine() : std::max<uint64_t>(reader.line(), 1),
                       "no data at all");
    return CONV_OK;
}
