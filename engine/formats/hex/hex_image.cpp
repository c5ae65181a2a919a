#include "formats/hex/hex_image.h"

#include "formats/hex/hex_line_reader.h"
#include "formats/hex/hex_record_decoder.h"
#include "formats/hex/hex_writer.h"
#include "image/image_records.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08" PRIX64, value);
    return text;
}

} // namespace

ResultCode ReadHexImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                        ResultDetail* detail) {
    HexLineReader reader(source);
    if (!reader.ready())
        return Refused(CONV_ERR_INTERNAL, detail, {.reason = "out of memory"});
    uint32_t base = 0;
    uint64_t lineNumber = 0;
    bool recordSeen = false;
    HexRecord record;
    const char* line;
    size_t length;
    while (reader.Next(&line, &length)) {
        ++lineNumber;
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        // Lines that are not records (comments, blank lines) are passed over, as srec_cat does.
        if (line[0] != ':')
            continue;
        if (!DecodeHexRecord(line, length, &record))
            return Refused(CONV_ERR_HEX_INVALID, detail,
                           {.line = lineNumber, .reason = DescribeHexRecordFault(line, length)});
        recordSeen = true;
        base = NextAddressBase(record, line, length, base);
        switch (record.type) {
        case HEX_DATA: {
            const uint64_t address = uint64_t{base} + record.address;
            if (address + record.count > kAddressSpace)
                return Refused(CONV_ERR_ADDRESS_4G, detail,
                               {.line = lineNumber, .reason = "data past 0xFFFFFFFF"});
            AddressSpan overlap;
            if (!image.Write(address, record.data, record.count, OverlapPolicy::Error, &overlap))
                return Refused(CONV_ERR_HEX_INVALID, detail,
                               {.line = lineNumber,
                                .reason = "data at " + Hex(overlap.start) + " given twice"});
            break;
        }
        case HEX_START_SEGMENT:
        case HEX_START_LINEAR:
            if (record.count != 4)
                return Refused(CONV_ERR_HEX_INVALID, detail,
                               {.line = lineNumber, .reason = "start record without 4 bytes"});
            image.start = uint64_t{record.data[0]} << 24 | uint64_t{record.data[1]} << 16 |
                          uint64_t{record.data[2]} << 8 | record.data[3];
            if (record.type == HEX_START_SEGMENT)
                image.start = (*image.start >> 16) * 16 + (*image.start & 0xFFFF);
            break;
        case HEX_END_OF_FILE:
            return CONV_OK;
        default:
            break;
        }
    }
    if (reader.failed())
        return CONV_ERR_READ_SOURCE;
    // Text without a single record is no HEX file at all.
    if (!recordSeen)
        return Refused(CONV_ERR_HEX_INVALID, detail, {.reason = "no record at all"});
    return CONV_OK;
}

ResultCode WriteHexImage(const MemoryImage& image, FILE* dest, const HexImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail) {
    if (image.end() > kAddressSpace)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no data above 0xFFFFFFFF"});
    if (options.writeStart && image.start && *image.start >= kAddressSpace)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = "Intel HEX holds no start address above 0xFFFFFFFF"});
    HexWriter writer(dest, HexFlush::LargeBlocks, options.recordLength);
    ResultCode code = CONV_OK;
    uint64_t next = kAddressSpace; // no data written yet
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
