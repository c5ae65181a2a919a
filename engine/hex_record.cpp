/*
 * Builds each Intel HEX record in a fixed buffer and writes it as a whole. The constructor puts in
 * the colon and header, Byte adds data and keeps the running sum, and Write closes the line, so a
 * RecordLine is written once, after its last Byte.
 */
#include "hex_record.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Longest line: ':' + 2 + 4 + 2 + 32 + 2 digits + CR LF.
constexpr unsigned kMaxLine = 1 + 2 + 4 + 2 + 32 + 2 + 2;

class RecordLine {
public:
    explicit RecordLine(uint8_t count, uint16_t offset, uint8_t type) {
        text_[length_++] = ':';
        Byte(count);
        Byte(static_cast<uint8_t>(offset >> 8));
        Byte(static_cast<uint8_t>(offset));
        Byte(type);
    }
    void Byte(uint8_t value) {
        text_[length_++] = kDigits[value >> 4];
        text_[length_++] = kDigits[value & 0xF];
        sum_ = static_cast<uint8_t>(sum_ + value);
    }
    // Appends the checksum and CR LF, then hands the line to the stream in one piece.
    ResultCode Write(FILE* dest) {
        // The two's complement makes the record's bytes sum to zero modulo 256: 02 00 00 04 08 00
        // sum to 0E, so the checksum is F2.
        const uint8_t checksum = static_cast<uint8_t>(-sum_);
        text_[length_++] = kDigits[checksum >> 4];
        text_[length_++] = kDigits[checksum & 0xF];
        text_[length_++] = '\r';
        text_[length_++] = '\n';
        if (std::fwrite(text_, 1, length_, dest) != length_ || std::fflush(dest) != 0)
            return CONV_ERR_WRITE_DEST;
        return CONV_OK;
    }

private:
    char text_[kMaxLine];
    unsigned length_ = 0;
    uint8_t sum_ = 0;
};

} // namespace

ResultCode WriteLinearAddressRecord(FILE* dest, uint32_t address) {
    RecordLine line(2, 0, 4);
    line.Byte(static_cast<uint8_t>(address >> 24));
    line.Byte(static_cast<uint8_t>(address >> 16));
    return line.Write(dest);
}

ResultCode WriteDataRecord(FILE* dest, uint16_t offset, const uint8_t* data, unsigned count) {
    RecordLine line(static_cast<uint8_t>(count), offset, 0);
    // Byte doesn't check for room, so count must not exceed the 16 data bytes that kMaxLine allows
    // for.
    for (unsigned i = 0; i < count; ++i)
        line.Byte(data[i]);
    return line.Write(dest);
}

ResultCode WriteEndRecord(FILE* dest) {
    return RecordLine(0, 0, 1).Write(dest);
}
