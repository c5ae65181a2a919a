/*
 * Turns runs of bytes into Intel HEX text, one complete line at a time. Start or MoveTo sets the
 * next data address; Write then splits the bytes into records, asking PrepareRecord for the room
 * before each new one and letting Data send it and move the address on. Data, window, start
 * address and end records are all built by Record, which puts the line into the output block.
 * WriteRest has to come before a move, End or Finish, since waiting bytes carry no address of
 * their own.
 */
#include "formats/hex/hex_writer.h"

#include "core/hex_text.h"

#include <algorithm>
#include <cstring>

namespace {

// ':' + 2 + 4 + 2 + data + 2 digits + CR LF.
constexpr size_t kMaxLine = 1 + 2 + 4 + 2 + 2 * MAX_HEX_RECORD_LENGTH + 2 + 2;

} // namespace

ResultCode HexWriter::Start(uint32_t address) {
    address_ = address;
    // windowSize_ is a power of two, so the mask drops the offset: with byte addresses 0x08001234
    // gives window 0x08000000.
    window_ = address & ~(windowSize_ - 1);
    return NameWindow();
}

ResultCode HexWriter::MoveTo(uint32_t address) {
    address_ = address;
    const uint32_t window = address & ~(windowSize_ - 1);
    // window_ starts at 0, so without named_ a first move into window 0 would write no window
    // record.
    if (named_ && window == window_)
        return CONV_OK;
    window_ = window;
    return NameWindow();
}

ResultCode HexWriter::PrepareRecord(unsigned& room) {
    // Unsigned wrap keeps this right at the top of the range: address_ 0 less window_ 0xFFFF0000
    // is 0x10000, a full window.
    uint32_t offset = address_ - window_;
    if (offset >= windowSize_) {
        // One step is enough: no record crosses a window boundary.
        window_ += windowSize_;
        offset = 0;
        if (ResultCode code = NameWindow())
            return code;
    }
    // With 16-byte records, offset 0xFFF8 in a 64 KiB window leaves room for 8 bytes.
    room = offset > windowSize_ - recordLength_ ? windowSize_ - offset : recordLength_;
    return CONV_OK;
}

ResultCode HexWriter::Data(const uint8_t* data, unsigned count) {
    const uint32_t offset = address_ - window_;
    address_ += count;
    return Record(0, offset, data, count);
}

ResultCode HexWriter::Write(const uint8_t* data, size_t size, const std::atomic<bool>& stop,
                            bool cut) {
    if (waiting_ > 0) {
        // PrepareRecord already ran for these bytes and address_ hasn't moved, so its room still
        // holds: with 10 of 16 waiting, 6 are taken here.
        const unsigned take =
            static_cast<unsigned>(std::min<size_t>(waitingRoom_ - waiting_, size));
        std::memcpy(waitingBytes_ + waiting_, data, take);
        waiting_ += take;
        data += take;
        size -= take;
        if (waiting_ < waitingRoom_)
            return CONV_OK;
        waiting_ = 0;
        if (ResultCode code = Data(waitingBytes_, waitingRoom_))
            return code;
    }
    while (size > 0) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        unsigned room = 0;
        if (ResultCode code = PrepareRecord(room))
            return code;
        if (size < room) {
            if (!cut) {
                std::memcpy(waitingBytes_, data, size);
                waiting_ = static_cast<unsigned>(size);
                waitingRoom_ = room;
            }
            return CONV_OK;
        }
        if (ResultCode code = Data(data, room))
            return code;
        data += room;
        size -= room;
    }
    return CONV_OK;
}

ResultCode HexWriter::WriteRest() {
    const unsigned count = waiting_;
    waiting_ = 0;
    return count > 0 ? Data(waitingBytes_, count) : CONV_OK;
}

ResultCode HexWriter::StartAddress(uint32_t address) {
    uint32_t value = address / static_cast<unsigned>(style_.unit);
    const bool segment = style_.addressing == HexAddressing::Segment;
    if (segment) // CS:IP, CS naming the 64 Ki window as the type-02 records do
        value = (value >> 16) << 28 | (value & 0xFFFF);
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return Record(segment ? 3 : 5, 0, bytes, 4);
}

ResultCode HexWriter::End() {
    return Record(1, 0, nullptr, 0);
}

ResultCode HexWriter::Finish(ResultCode result) {
    return out_.Finish(result);
}

ResultCode HexWriter::NameWindow() {
    named_ = true;
    const uint32_t window = window_ / static_cast<unsigned>(style_.unit);
    const bool segment = style_.addressing == HexAddressing::Segment;
    // Window 0x10000 gives 0x1000 in segment form; 0x08000000 gives 0x0800 in linear form.
    const uint32_t value = segment ? window >> 4 : window >> 16;
    const uint8_t upper[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return Record(segment ? 2 : 4, 0, upper, 2);
}

ResultCode HexWriter::Record(uint8_t type, uint32_t offset, const uint8_t* data, unsigned count) {
    char* out = out_.Reserve(kMaxLine);
    if (out == nullptr)
        return CONV_ERR_WRITE_DEST;
    const unsigned unit = static_cast<unsigned>(style_.unit);
    const uint32_t field = offset / unit;
    uint8_t sum = 0;
    *out++ = ':';
    const uint8_t head[4] = {static_cast<uint8_t>(count / unit), static_cast<uint8_t>(field >> 8),
                             static_cast<uint8_t>(field), type};
    out = PutFewHexBytes(out, head, sizeof head, sum);
    if (unit == 2) {
        // Words are written high byte first: each pair of bytes swapped.
        uint8_t swapped[MAX_HEX_RECORD_LENGTH];
        // i ^ 1 pairs 0 with 1 and 2 with 3, so the count must be even or the last step reads past
        // the data.
        for (unsigned i = 0; i < count; ++i)
            swapped[i] = data[i ^ 1];
        out = PutHexBytes(out, swapped, count, sum);
    } else {
        out = PutHexBytes(out, data, count, sum);
    }
    // The two's complement brings the bytes of the line to 0 modulo 256: the end record 00 00 00
    // 01 gets FF.
    const uint8_t check = static_cast<uint8_t>(-sum);
    out = PutFewHexBytes(out, &check, 1, sum);
    if (style_.lineEnding == LineEnding::CrLf)
        *out++ = '\r';
    *out++ = '\n';
    return out_.Commit(out);
}
