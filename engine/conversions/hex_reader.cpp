#include "conversions/hex_reader.h"
#include "core/limits.h"

#include "formats/bin/bin_image.h"
#include "formats/hex/hex_image.h"
#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_records.h"

#include <cstdio>
#include <new>

namespace {

std::string Changed(uint32_t start, unsigned count) {
    char text[100];
    std::snprintf(text, sizeof text, "the file changed while it was read (%u bytes at 0x%08X)",
                  count, start);
    return text;
}

ResultCode Fail(ResultCode code, ResultDetail* detail, uint64_t line, std::string reason) {
    return Refused(code, detail, {.line = line, .reason = std::move(reason)});
}

// One pass over the records with the window's rules; `onData(start, bytes, count, reason)`
// receives every data record.
template <class OnData>
ResultCode ReadRecords(HexLineReader& reader, const std::atomic<bool>& stop, ResultDetail* detail,
                       OnData&& onData) {
    return ReadHexRecords(reader, HexPolicy::Lenient, stop, detail,
                          [&](const HexRecord& record, uint32_t start, std::string& reason) {
                              return record.type == HEX_DATA
                                         ? onData(start, record.data, record.count, reason)
                                         : CONV_OK;
                          });
}

ResultCode Scan(HexLineReader& reader, uint32_t* length, uint32_t* lowest,
                const std::atomic<bool>& stop, ResultDetail* detail) {
    uint64_t low = ADDRESS_SPACE;
    uint64_t highEnd = 0;
    const ResultCode rc = ReadRecords(reader, stop, detail,
                                      [&](uint32_t start, const uint8_t*, unsigned count, auto&) {
                                          const uint64_t end = uint64_t{start} + count;
                                          if (start < low)
                                              low = start;
                                          if (end > highEnd)
                                              highEnd = end;
                                          return CONV_OK;
                                      });
    // Text without a single record (a BIN file, the arguments swapped) is no HEX file at all
    // (the record loop refuses it); a file with nothing but an end record is an empty one.
    if (rc != CONV_OK)
        return rc;
    if (low == ADDRESS_SPACE) {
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

    // The second pass gathers the records into a memory image, later records winning shared
    // bytes; every record is checked against the scan, as the file may have changed since.
    MemoryImage image;
    ResultCode rc;
    try {
        rc = ReadRecords(
            reader, stop, detail,
            [&](uint32_t start, const uint8_t* bytes, unsigned count, std::string& reason) {
                if (start < lowest || uint64_t{start - lowest} + count > length) {
                    reason = Changed(start, count);
                    return CONV_ERR_HEX_INVALID;
                }
                image.Write(start, bytes, count, OverlapPolicy::Last);
                return CONV_OK;
            });
    } catch (const std::bad_alloc&) {
        return CONV_ERR_HEX_TOO_BIG;
    }
    // Data past 4 GiB that the scan did not see is a change too.
    if (rc == CONV_ERR_ADDRESS_4G) {
        rc = CONV_ERR_HEX_INVALID;
        if (detail != nullptr)
            detail->reason = "the file changed while it was read (" + detail->reason + ")";
    }
    if (rc != CONV_OK)
        return rc;
    // Once read, the image is written whole: a stop is seen only while the file is read.
    static const std::atomic<bool> kWholeImage{false};
    if (ResultCode code = WriteBinSpan(image, {lowest, uint64_t{lowest} + length}, destination,
                                       0xFF, kWholeImage))
        return code;
    return std::fflush(destination) == 0 ? CONV_OK : CONV_ERR_WRITE_DEST;
}

ResultCode Hex2BinStrict(FILE* source, FILE* destination, const std::atomic<bool>& stop,
                         ResultDetail* detail) {
    if (source == nullptr || destination == nullptr)
        return CONV_ERR_BAD_PARAM;
    MemoryImage image;
    // hex2bin decides no bytes given twice: convert does, with its overlap policy.
    const RepeatedBytes repeated{.remedy = "morvane-cli convert SRC DST --overlap last takes the "
                                           "later bytes, --overlap first the earlier"};
    if (ResultCode rc =
            ReadHexImage(source, image, stop, detail, nullptr, HexAddressUnit::Byte, repeated);
        rc != CONV_OK)
        return rc;
    if (image.end() - image.lowest() > MAX_HEX_IMAGE_SIZE)
        return CONV_ERR_HEX_TOO_BIG;
    if (ResultCode rc = WriteBinImage(image, destination, 0xFF, stop); rc != CONV_OK)
        return rc;
    return std::fflush(destination) == 0 ? CONV_OK : CONV_ERR_WRITE_DEST;
}
