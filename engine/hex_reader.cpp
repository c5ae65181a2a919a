#include "hex_reader.h"

#include "hex_line_reader.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
constexpr uint8_t kNotHex = 0xFF;

constexpr std::array<uint8_t, 256> kHexValue = [] {
    std::array<uint8_t, 256> table{};
    table.fill(kNotHex);
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['A' + i] = static_cast<uint8_t>(10 + i);
        table['a' + i] = static_cast<uint8_t>(10 + i);
    }
    return table;
}();

enum RecordType : uint8_t {
    kData = 0,
    kEndOfFile = 1,
    kSegmentAddress = 2,
    kStartSegment = 3,
    kLinearAddress = 4,
    kStartLinear = 5,
};

struct Record {
    uint8_t count;
    uint16_t address;
    uint8_t type;
    uint8_t data[255];
};

// The byte written as two hex digits at `digits`; false when either is not a hex digit.
inline bool PairAt(const char* digits, uint8_t* value) {
    const uint8_t high = kHexValue[static_cast<unsigned char>(digits[0])];
    const uint8_t low = kHexValue[static_cast<unsigned char>(digits[1])];
    *value = static_cast<uint8_t>(high << 4 | low);
    return ((high | low) & 0xF0) == 0;
}

// Decodes a line that starts with ':' and checks it: count + 5 digit pairs right after the colon
// that add up to 0 mod 256 and a known type. Whatever follows the checksum is ignored.
bool ParseRecord(const char* line, size_t length, Record* record) {
    uint8_t header[4];
    if (length < 1 + 2 * 5)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!PairAt(line + 1 + 2 * i, &header[i]))
            return false;
    }
    const unsigned count = header[0];
    if (length < 1 + 2 * (count + 5u))
        return false;
    uint8_t sum = static_cast<uint8_t>(header[0] + header[1] + header[2] + header[3]);
    const char* digits = line + 9;
    for (unsigned i = 0; i < count; ++i, digits += 2) {
        if (!PairAt(digits, &record->data[i]))
            return false;
        sum = static_cast<uint8_t>(sum + record->data[i]);
    }
    uint8_t checksum;
    if (!PairAt(digits, &checksum) || static_cast<uint8_t>(sum + checksum) != 0)
        return false;
    record->count = header[0];
    record->address = static_cast<uint16_t>(header[1] << 8 | header[2]);
    record->type = header[3];
    return record->type <= kStartLinear;
}

// The value of a type-02 or type-04 record: up to four hex digits after the type field,
// whatever the byte count says.
uint32_t AddressValue(const char* line, size_t length) {
    uint32_t value = 0;
    for (size_t i = 9; i < length && i < 13; ++i) {
        const uint8_t digit = kHexValue[static_cast<unsigned char>(line[i])];
        if (digit == kNotHex)
            break;
        value = value << 4 | digit;
    }
    return value;
}

// One pass over the records up to the end record or the end of the stream, polling the stop
// flag before each line; `onData(start, bytes, count)` receives every data record.
template <class OnData> ResultCode ReadRecords(HexLineReader& reader, OnData&& onData) {
    uint32_t base = 0;
    Record record;
    const char* line;
    size_t length;
    while (reader.Next(&line, &length)) {
        if (g_stopRequested.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        if (line[0] != ':')
            continue;
        if (!ParseRecord(line, length, &record))
            return CONV_ERR_HEX_INVALID;
        switch (record.type) {
        case kData:
            if (ResultCode rc = onData(base + record.address, record.data, record.count);
                rc != CONV_OK)
                return rc;
            break;
        case kEndOfFile:
            return CONV_OK;
        case kSegmentAddress:
            base = AddressValue(line, length) << 4;
            break;
        case kLinearAddress:
            base = AddressValue(line, length) << 16;
            break;
        default:
            break;
        }
    }
    return reader.failed() ? CONV_ERR_READ_SOURCE : CONV_OK;
}

ResultCode Scan(HexLineReader& reader, uint32_t* length, uint32_t* lowest) {
    g_stopRequested.store(false, std::memory_order_relaxed);
    uint64_t low = kAddressSpace;
    uint64_t highEnd = 0;
    const ResultCode rc = ReadRecords(reader, [&](uint32_t start, const uint8_t*, unsigned count) {
        const uint64_t end = uint64_t{start} + count;
        if (end > kAddressSpace)
            return CONV_ERR_ADDRESS_4G;
        if (start < low)
            low = start;
        if (end > highEnd)
            highEnd = end;
        return CONV_OK;
    });
    if (rc != CONV_OK)
        return rc;
    if (low == kAddressSpace) {
        *lowest = *length = 0;
        return CONV_OK;
    }
    // Data from address 0 through 0xFFFFFFFF is 4 GiB long, one more than a length can hold.
    if (highEnd - low > 0xFFFFFFFFu)
        return CONV_ERR_ADDRESS_4G;
    *lowest = static_cast<uint32_t>(low);
    *length = static_cast<uint32_t>(highEnd - low);
    return CONV_OK;
}

} // namespace

ResultCode HexScan(FILE* stream, uint32_t* length, uint32_t* lowest) {
    if (stream == nullptr || length == nullptr || lowest == nullptr)
        return CONV_ERR_BAD_PARAM;
    HexLineReader reader(stream);
    if (!reader.ready())
        return CONV_ERR_INTERNAL;
    const ResultCode rc = Scan(reader, length, lowest);
    reader.GiveBack();
    return rc;
}

ResultCode Hex2Bin(FILE* source, FILE* destination) {
    if (source == nullptr || destination == nullptr)
        return CONV_ERR_BAD_PARAM;
    HexLineReader reader(source);
    if (!reader.ready())
        return CONV_ERR_INTERNAL;
    uint32_t length = 0;
    uint32_t lowest = 0;
    if (ResultCode rc = Scan(reader, &length, &lowest); rc != CONV_OK)
        return rc;
    if (length > MAX_HEX_IMAGE_SIZE)
        return CONV_ERR_HEX_TOO_BIG;

    g_stopRequested.store(false, std::memory_order_relaxed);
    if (fseeko(source, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    reader.Restart();
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[length]);
    if (image == nullptr)
        return CONV_ERR_HEX_TOO_BIG;
    std::memset(image.get(), 0xFF, length);

    // Every store is checked against the image: the file may have changed since the scan.
    const ResultCode rc =
        ReadRecords(reader, [&](uint32_t start, const uint8_t* bytes, unsigned count) {
            if (start < lowest || uint64_t{start - lowest} + count > length)
                return CONV_ERR_HEX_INVALID;
            if (count != 0)
                std::memcpy(image.get() + (start - lowest), bytes, count);
            return CONV_OK;
        });
    if (rc != CONV_OK)
        return rc;
    if (length != 0 && std::fwrite(image.get(), 1, length, destination) != length)
        return CONV_ERR_WRITE_DEST;
    if (std::fflush(destination) != 0)
        return CONV_ERR_WRITE_DEST;
    return CONV_OK;
}
