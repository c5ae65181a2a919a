/*
 * Turns data and addresses into HEX lines gathered in one memory block. A caller places the
 * address with Start or MoveTo, then alternates PrepareRecord, which names a new window when one
 * is reached and tells the room, with Data, which writes that many bytes or fewer and moves the
 * address. Both kinds of record go through Record, and Hand passes the block to the stream. Finish
 * has to come last, because gathered records may still be in memory.
 */
#include "formats/hex/hex_writer.h"

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kWindowSize = 0x10000;

// The two upper-case digits of every byte value.
constexpr auto kDigitPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t value = 0; value < pairs.size(); ++value)
        pairs[value] = {digits[value >> 4], digits[value & 0xF]};
    return pairs;
}();

} // namespace

ResultCode HexWriter::Start(uint32_t address) {
    address_ = address;
    // Clears the low 16 bits: address 0x0001FFF0 lies in window 0x00010000.
    window_ = address & ~(kWindowSize - 1);
    return NameWindow();
}

ResultCode HexWriter::MoveTo(uint32_t address) {
    address_ = address;
    const uint32_t window = address & ~(kWindowSize - 1);
    if (named_ && window == window_)
        return CONV_OK;
    window_ = window;
    return NameWindow();
}

ResultCode HexWriter::PrepareRecord(unsigned& room) {
    // Unsigned wrap-around keeps this right at the top: after the byte at 0xFFFFFFFF, address_ is
    // 0 and window_ 0xFFFF0000, so the difference is 0x10000 and the next window becomes 0.
    uint32_t offset = address_ - window_;
    if (offset >= kWindowSize) {
        // One step is enough: no record crosses a window boundary.
        window_ += kWindowSize;
        offset = 0;
        if (ResultCode code = NameWindow())
            return code;
    }
    // At offset 0xFFF8 with records of 16 bytes the limit is 0xFFF0, so the room is the 8 bytes
    // left.
    room = offset > kWindowSize - recordLength_ ? kWindowSize - offset : recordLength_;
    return CONV_OK;
}

ResultCode HexWriter::Data(const uint8_t* data, unsigned count) {
    const uint16_t offset = static_cast<uint16_t>(address_ - window_);
    address_ += count;
    return Record(0, offset, data, count);
}

ResultCode HexWriter::StartLinear(uint32_t address) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(address >> 24),
                              static_cast<uint8_t>(address >> 16),
                              static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    return Record(5, 0, bytes, 4);
}

ResultCode HexWriter::End() {
    return Record(1, 0, nullptr, 0);
}

ResultCode HexWriter::Finish(ResultCode result) {
    // After a failed write nothing more is handed over.
    const ResultCode handed = failed_ ? CONV_OK : Hand(true);
    return result == CONV_OK ? handed : result;
}

ResultCode HexWriter::NameWindow() {
    named_ = true;
    const uint8_t upper[2] = {static_cast<uint8_t>(window_ >> 24),
                              static_cast<uint8_t>(window_ >> 16)};
    return Record(4, 0, upper, 2);
}

ResultCode HexWriter::Record(uint8_t type, uint16_t offset, const uint8_t* data, unsigned count) {
    // Makes space before the line is begun, so a block never ends inside a record.
    if (kBlockSize - used_ < kMaxLine) {
        if (ResultCode code = Hand(false))
            return code;
    }
    char* out = block_ + used_;
    uint8_t sum = 0;
    auto put = [&out, &sum](uint8_t value) {
        std::memcpy(out, kDigitPairs[value].data(), 2);
        out += 2;
        sum = static_cast<uint8_t>(sum + value);
    };
    *out++ = ':';
    put(static_cast<uint8_t>(count));
    put(static_cast<uint8_t>(offset >> 8));
    put(static_cast<uint8_t>(offset));
    put(type);
    for (unsigned i = 0; i < count; ++i)
        put(data[i]);
    // The two's complement brings the sum of all bytes to 0: the end record 00 00 00 01 gets FF.
    put(static_cast<uint8_t>(-sum));
    *out++ = '\r';
    *out++ = '\n';
    used_ = static_cast<size_t>(out - block_);
    return flush_ == HexFlush::EveryRecord ? Hand(true) : CONV_OK;
}

ResultCode HexWriter::Hand(bool flushStream) {
    const size_t size = used_;
    // Emptied before the write, so a block that failed is not offered a second time.
    used_ = 0;
    // A stream may take a whole block and only mark the failure of the write behind it.
    if ((size > 0 && (std::fwrite(block_, 1, size, dest_) != size || std::ferror(dest_))) ||
        (flushStream && std::fflush(dest_) != 0)) {
        failed_ = true;
        return CONV_ERR_WRITE_DEST;
    }
    return CONV_OK;
}
