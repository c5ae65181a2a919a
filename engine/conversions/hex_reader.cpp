#include "conversions/hex_reader.h"

#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_record_decoder.h"
#include "image/image_allocator.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

// Copies the up to 255 bytes of a record eight at a time: compilers make a string instruction of
// a memcpy whose length is known to be that small, slow to start for the usual 16 bytes.
void CopyRecordBytes(uint8_t* to, const uint8_t* from, unsigned count) {
    unsigned i = 0;
    for (; count - i >= 8; i += 8)
        std::memcpy(to + i, from + i, 8);
    for (; i < count; ++i)
        to[i] = from[i];
}

ResultCode Fail(ResultCode code, ResultDetail* detail, uint64_t line, std::string reason) {
    return Refused(code, detail, {.line = line, .reason = std::move(reason)});
}

// One pass over the records up to the end record or the end of the stream, polling the stop
// flag before each line; `onData(start, bytes, count)` receives every data record. A refused
// line is described in `detail` only once it has failed, so the loop itself does no more.
template <class OnData>
ResultCode ReadRecords(HexLineReader& reader, const std::atomic<bool>& stop, ResultDetail* detail,
                       bool* recordSeen, OnData&& onData) {
    uint32_t base = 0;
    HexRecord record;
    const char* line;
    size_t length;
    while (reader.Next(&line, &length)) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        if (line[0] != ':')
            continue;
        if (!DecodeHexRecord(line, length, &record))
            return Fail(CONV_ERR_HEX_INVALID, detail, reader.line(),
                        DescribeHexRecordFault(line, length));
        *recordSeen = true;
        base = NextAddressBase(record, line, length, base);
        switch (record.type) {
        case HEX_DATA: {
            const uint32_t start = base + record.address;
            if (ResultCode rc = onData(start, record.data, record.count); rc != CONV_OK) {
                char text[100];
                std::snprintf(text, sizeof text,
                              rc == CONV_ERR_ADDRESS_4G
                                  ? "address past 4 GiB: %u bytes at 0x%08X"
                                  : "the file changed while it was read (%u bytes at 0x%08X)",
                              record.count, start);
                return Fail(rc, detail, reader.line(), text);
            }
            break;
        }
        case HEX_END_OF_FILE:
            return CONV_OK;
        default:
            break;
        }
    }
    return reader.failed() ? CONV_ERR_READ_SOURCE : CONV_OK;
}

ResultCode Scan(HexLineReader& reader, uint32_t* length, uint32_t* lowest,
                const std::atomic<bool>& stop, ResultDetail* detail) {
    uint64_t low = kAddressSpace;
    uint64_t highEnd = 0;
    bool recordSeen = false;
    const ResultCode rc = ReadRecords(reader, stop, detail, &recordSeen,
                                      [&](uint32_t start, const uint8_t*, unsigned count) {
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
    // Text without a single record (a BIN file, the arguments swapped) is no HEX file at all;
    // a file with nothing but an end record is an empty one.
    if (!recordSeen)
        return Fail(CONV_ERR_HEX_INVALID, detail, 0, HEX_NO_RECORD);
    if (low == kAddressSpace) {
        *lowest = *length = 0;
        return CONV_OK;
    }
    // Data from address 0 through 0xFFFFFFFF is 4 GiB long, one more than a length can hold.
    if (highEnd - low > 0xFFFFFFFFu)
        return Fail(CONV_ERR_ADDRESS_4G, detail, 0,
                    "address past 4 GiB: the data spans 0x00000000 to 0xFFFFFFFF");
    *lowest = static_cast<uint32_t>(low);
    *length = static_cast<uint32_t>(highEnd - low);
    return CONV_OK;
}

} // namespace

ResultCode HexScan(FILE* stream, uint32_t* length, uint32_t* lowest, const std::atomic<bool>& stop,
                   ResultDetail* detail) {
    if (stream == nullptr || length == nullptr || lowest == nullptr)
        return CONV_ERR_BAD_PARAM;
    HexLineReader reader(stream);
    if (!reader.ready())
        return CONV_ERR_INTERNAL;
    const ResultCode rc = Scan(reader, length, lowest, stop, detail);
    reader.GiveBack();
    return rc;
}

ResultCode Hex2Bin(FILE* source, FILE* destination, const std::atomic<bool>& stop,
                   ResultDetail* detail) {
    if (source == nullptr || destination == nullptr)
        return CONV_ERR_BAD_PARAM;
    HexLineReader reader(source);
    if (!reader.ready())
        return CONV_ERR_INTERNAL;
    uint32_t length = 0;
    uint32_t lowest = 0;
    if (ResultCode rc = Scan(reader, &length, &lowest, stop, detail); rc != CONV_OK)
        return rc;
    if (length > MAX_HEX_IMAGE_SIZE)
        return CONV_ERR_HEX_TOO_BIG;

    if (fseeko(source, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    reader.Restart();
    ImageBytes image;
    try {
        image.assign(length, 0xFF);
    } catch (const std::bad_alloc&) {
        return CONV_ERR_HEX_TOO_BIG;
    }

    // Every store is checked against the image: the file may have changed since the scan.
    bool recordSeen = false;
    const ResultCode rc =
        ReadRecords(reader, stop, detail, &recordSeen,
                    [&](uint32_t start, const uint8_t* bytes, unsigned count) {
                        if (start < lowest || uint64_t{start - lowest} + count > length)
                            return CONV_ERR_HEX_INVALID;
                        CopyRecordBytes(image.data() + (start - lowest), bytes, count);
                        return CONV_OK;
                    });
    if (rc != CONV_OK)
        return rc;
    if (length != 0 && std::fwrite(image.data(), 1, length, destination) != length)
        return CONV_ERR_WRITE_DEST;
    if (std::fflush(destination) != 0)
        return CONV_ERR_WRITE_DEST;
    return CONV_OK;
}
