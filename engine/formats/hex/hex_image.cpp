#include "formats/hex/hex_image.h"
#include "core/limits.h"

#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_records.h"
#include "formats/hex/hex_writer.h"
#include "memory/image_records.h"

#include <cstdio>

namespace {

uint32_t BigEndianWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

} // namespace

ResultCode ReadHexImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                        ResultDetail* detail, HexLayout* layout, const RepeatedBytes& repeated) {
    HexLineReader reader(source);
    if (!reader.ready())
        return Refused(CONV_ERR_INTERNAL, detail, {.reason = "out of memory"});
    HexLayout counted;
    const ResultCode code = ReadHexRecords(
        reader, HexPolicy::Strict, stop, detail,
        [&](const HexRecord& record, uint32_t address, std::string& reason) {
            ++counted.recordCounts[record.type];
            switch (record.type) {
            case HEX_DATA:
                if (!StoreInputBytes(image, address, record.data, record.count, repeated, reason))
                    return CONV_ERR_HEX_INVALID;
                break;
            // The first start address stays, as in S-records and srec_cat; a later record that
            // names another one is kept out.
            case HEX_START_SEGMENT: {
                const uint32_t value = BigEndianWord(record.data);
                const uint64_t start = (value >> 16) * 16 + (value & 0xFFFF);
                if (!image.start || *image.start == start) {
                    counted.startSegment = value;
                    image.start = start;
                }
                break;
            }
            case HEX_START_LINEAR: {
                const uint32_t value = BigEndianWord(record.data);
                if (!image.start || *image.start == value) {
                    counted.startLinear = value;
                    image.start = value;
                }
                break;
            }
            default:
                break;
            }
            return CONV_OK;
        });
    if (code == CONV_OK && layout != nullptr) {
        *layout = std::move(counted);
        layout->ranges = JoinedRanges(image);
    }
    return code;
}

ResultCode WriteHexImage(const MemoryImage& image, FILE* dest, const HexImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail) {
    if (image.end() > ADDRESS_SPACE)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no data above 0xFFFFFFFF"});
    if (options.writeStart && image.start && *image.start >= ADDRESS_SPACE)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no start address above 0xFFFFFFFF"});
    HexWriter writer(dest, HexFlush::LargeBlocks, options.recordLength);
    ResultCode code = CONV_OK;
    uint64_t next = ADDRESS_SPACE; // no data written yet
    ForEachImageRecord(image, options.recordLength, 0x10000,
                       [&](uint64_t address, const uint8_t* bytes, unsigned count) {
                           unsigned room = 0;
                           if (stop.load(std::memory_order_relaxed)) {
                               code = CONV_ERR_STOPPED;
                               return false;
                           }
                           if (address != next)
                               code = writer.MoveTo(static_cast<uint32_t>(address));
                           if (code == CONV_OK)
                               code = writer.PrepareRecord(room);
                           if (code == CONV_OK)
                               code = writer.Data(bytes, count);
                           next = address + count;
                           return code == CONV_OK;
                       });
    if (code == CONV_OK && options.writeStart && image.start)
        code = writer.StartLinear(static_cast<uint32_t>(*image.start));
    if (code == CONV_OK)
        code = writer.End();
    code = writer.Finish(code);
    return code;
}
