/*
 * Turns Intel HEX text into a flat binary, or only measures the span it would cover. The
 * conversion takes two passes over one stream: the first finds the lowest address and the length,
 * the second copies each data record into a buffer of that length, so the output begins at the
 * lowest address and not at zero. Both passes share one record loop, which carries the address
 * base from line to line and hands data to a callback whose error ends the pass.
 */
#include "hex_reader.h"

#include "hex_line_reader.h"
#include "hex_record_decoder.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

// One pass over the records up to the end record or the end of the stream, polling the stop
// flag before each line; `onData(start, bytes, count)` receives every data record.
template <class OnData> ResultCode ReadRecords(HexLineReader& reader, OnData&& onData) {
    uint32_t base = 0;
    HexRecord record;
    const char* line;
    size_t length;
    while (reader.Next(&line, &length)) {
        if (g_stopRequested.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        // Lines that don't start with a colon are passed over, so comments between records do no
        // harm.
        if (line[0] != ':')
            continue;
        if (!DecodeHexRecord(line, length, &record))
            return CONV_ERR_HEX_INVALID;
        // Address records take effect here, which is why the switch has no case for them; a base
        // of 0x08000000 and a record address of 0x0010 give 0x08000010.
        base = NextAddressBase(record, line, length, base);
        switch (record.type) {
        case HEX_DATA:
            if (ResultCode rc = onData(base + record.address, record.data, record.count);
                rc != CONV_OK)
                return rc;
            break;
        case HEX_END_OF_FILE:
            return CONV_OK;
        default:
            break;
        }
    }
    // Next also returns false on a read error, so the two endings are told apart here; a stream
    // without an end record is accepted.
    return reader.failed() ? CONV_ERR_READ_SOURCE : CONV_OK;
}

ResultCode Scan(HexLineReader& reader, uint32_t* length, uint32_t* lowest) {
    g_stopRequested.store(false, std::memory_order_relaxed);
    // No 32-bit start can equal this value, so it also marks that no data record was seen.
    uint64_t low = kAddressSpace;
    uint64_t highEnd = 0;
    const ResultCode rc = ReadRecords(reader, [&](uint32_t start, const uint8_t*, unsigned count) {
        // The sum needs 64 bits: 16 bytes at 0xFFFFFFF8 end at 0x100000008, which 32 bits would
        // wrap to 8.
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
    // Checked before allocating, since two short records at distant addresses can span gigabytes.
    if (length > MAX_HEX_IMAGE_SIZE)
        return CONV_ERR_HEX_TOO_BIG;

    g_stopRequested.store(false, std::memory_order_relaxed);
    // The scan has consumed the stream, so the source must be seekable; a pipe fails here.
    if (fseeko(source, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    reader.Restart();
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[length]);
    if (image == nullptr)
        return CONV_ERR_HEX_TOO_BIG;
    // Addresses that no record supplies keep 0xFF in the output.
    std::memset(image.get(), 0xFF, length);

    // Every store is checked against the image: the file may have changed since the scan.
    const ResultCode rc =
        ReadRecords(reader, [&](uint32_t start, const uint8_t* bytes, unsigned count) {
            // The first test keeps the subtraction from wrapping below zero.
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
