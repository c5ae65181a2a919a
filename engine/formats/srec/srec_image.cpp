/*
 * Turns S-record text into a memory image and an image back into S-record text. Reading goes line
 * by line: Decode checks each record by itself, then data goes through StoreInputBytes into the
 * image, count records are compared with running totals, and the first termination record gives
 * the start address. Writing settles the address width and makes its refusals before any output
 * exists, then sends header, data, count and start in that order through PutRecord into one
 * RecordOutput, whose Finish hands over what is still gathered.
 */
#include "formats/srec/srec_image.h"

#include "core/hex_text.h"
#include "core/text_and_streams.h"
#include "formats/hex/hex_digits.h"
#include "formats/hex/hex_line_reader.h"
#include "formats/hex/record_output.h"
#include "memory/image_records.h"

#include <cctype>
#include <cinttypes>
#include <cstring>
#include <memory>

namespace {

// Address bytes of each record type; 0 for the reserved S4.
constexpr unsigned kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// One decoded record.
struct SrecRecord {
    unsigned type = 0;
    // Holds whatever stands in the address field: the load address of data, the number of records
    // in S5 and S6, the start address in S7 to S9.
    uint32_t address = 0;
    // At most 252 bytes get used: a count byte of 255 less two address bytes and the checksum.
    uint8_t data[256];
    unsigned count = 0;
};

// Decodes the record `line` (without its line ending); gives an empty reason on success.
std::string Decode(const char* line, size_t length, SrecRecord& record) {
    if (length < 2 || (line[0] != 'S' && line[0] != 's') || line[1] < '0' || line[1] > '9')
        return "not an S-record";
    record.type = static_cast<unsigned>(line[1] - '0');
    const unsigned addressBytes = kAddressBytes[record.type];
    if (addressBytes == 0)
        return "S4 is a reserved record type";
    // The digits after the type, two a byte: S5030003F9 has 8 digits, so 4 bytes: count 03,
    // address 0003, checksum F9.
    const size_t digits = length - 2;
    if (digits % 2 != 0)
        return "odd number of hex digits";
    uint8_t bytes[300];
    const size_t total = digits / 2;
    // The count byte reaches 255 and doesn't count itself, so 256 is the longest record; a bare
    // type without digits gives 0.
    if (total < 1 || total > 256)
        return "record length out of range";
    for (size_t i = 0; i < total; ++i) {
        // The cast keeps characters above 0x7F from becoming negative indexes where char is
        // signed.
        const uint8_t high = HEX_DIGIT_VALUE[static_cast<unsigned char>(line[2 + 2 * i])];
        const uint8_t low = HEX_DIGIT_VALUE[static_cast<unsigned char>(line[3 + 2 * i])];
        if (high == HEX_NOT_DIGIT || low == HEX_NOT_DIGIT)
            return "not a hex digit";
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    const unsigned count = bytes[0];
    if (count != total - 1)
        return Format("byte count %u does not match the %zu bytes of the record", count, total - 1);
    // The checksum is counted too, hence the 1. This check also keeps the subtraction for
    // record.count below from wrapping.
    if (count < addressBytes + 1)
        return "record too short for its address";
    uint8_t sum = 0;
    // Count, address and data are summed modulo 256, without the checksum itself: 03 + 00 + 03 is
    // 06, whose complement is F9.
    for (size_t i = 0; i < total - 1; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    const uint8_t expected = static_cast<uint8_t>(~sum);
    if (bytes[total - 1] != expected)
        return Format("checksum %02X, the record needs %02X", bytes[total - 1], expected);
    record.address = 0;
    // The address stands high byte first; four bytes fill the 32 bits exactly.
    for (unsigned i = 0; i < addressBytes; ++i)
        record.address = record.address << 8 | bytes[1 + i];
    record.count = count - addressBytes - 1;
    std::memcpy(record.data, bytes + 1 + addressBytes, record.count);
    return {};
}

// One record line into `out`.
bool PutRecord(RecordOutput& out, LineEnding ending, unsigned type, unsigned addressBytes,
               uint32_t address, const uint8_t* data, unsigned count) {
    // The S and the type, two digits for each of up to 256 bytes (the count byte and the 255 it
    // can count), then CR LF.
    char* at = out.Reserve(2 + 2 * 256 + 2);
    if (at == nullptr)
        return false;
    uint8_t sum = 0;
    // The count covers address, data and checksum, so 2 address bytes and 16 data bytes give 0x13.
    // Callers keep the total within 255, or the cast would cut it.
    uint8_t head[5] = {static_cast<uint8_t>(addressBytes + count + 1)};
    // High byte first: with 3 address bytes, 0x012345 is stored as 01 23 45.
    for (unsigned i = 0; i < addressBytes; ++i)
        head[1 + i] = static_cast<uint8_t>(address >> (8 * (addressBytes - 1 - i)));
    *at++ = 'S';
    *at++ = static_cast<char>('0' + type);
    at = PutFewHexBytes(at, head, 1 + addressBytes, sum);
    at = PutHexBytes(at, data, count, sum);
    // S-records take the ones' complement of the sum, where Intel HEX takes the two's complement.
    const uint8_t check = static_cast<uint8_t>(~sum);
    at = PutFewHexBytes(at, &check, 1, sum);
    if (ending == LineEnding::CrLf)
        *at++ = '\r';
    *at++ = '\n';
    return out.Commit(at) == CONV_OK;
}

} // namespace

ResultCode ReadSrecImage(FILE* source, MemoryImage& image, const std::atomic<bool>& stop,
                         ResultDetail* detail, const RepeatedBytes& repeated) {
    // The image is filled while lines are read, so a refusal or a stop leaves the bytes of earlier
    // records in it.
    HexLineReader reader(source);
    if (!reader.ready())
        return Refused(CONV_ERR_INTERNAL, detail, {.reason = "out of memory"});
    auto record = std::make_unique<SrecRecord>();
    uint64_t dataRecords = 0; // since the last termination record
    uint64_t allDataRecords = 0;
    bool started = false;
    bool recordSeen = false;
    bool ended = false;
    const char* line;
    size_t length;
    while (reader.Next(&line, &length)) {
        const uint64_t lineNumber = reader.line();
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            --length;
        // Tested before the end mark, which is why blank lines may still follow Ctrl-Z.
        if (length == 0)
            continue;
        // A DOS end-of-file character ends the text; nothing but blank lines may follow it.
        if (ended)
            return Refused(
                CONV_ERR_SREC_INVALID, detail,
                {.line = lineNumber, .reason = "text after the end-of-file mark Ctrl-Z"});
        if (length == 1 && line[0] == DOS_END_OF_FILE) {
            ended = true;
            continue;
        }
        // Comment lines may come before the first record.
        if (!recordSeen && !StartsSrecRecord({line, length}))
            continue;
        // From here on a line that is no record is an error from Decode, not a comment.
        recordSeen = true;
        if (std::string reason = Decode(line, length, *record); !reason.empty())
            return Refused(CONV_ERR_SREC_INVALID, detail, {.line = lineNumber, .reason = reason});
        switch (record->type) {
        case 1:
        case 2:
        case 3: {
            ++dataRecords;
            ++allDataRecords;
            std::string reason;
            if (!StoreInputBytes(image, record->address, record->data, record->count, repeated,
                                 reason))
                return Refused(CONV_ERR_SREC_INVALID, detail,
                               {.line = lineNumber, .reason = reason});
            break;
        }
        // Decode left the count in address, read from 2 bytes for S5 and 3 for S6.
        case 5:
        case 6:
            // In joined files the count may be the file's own or, as SRecord counts, all so far.
            if (record->address != dataRecords && record->address != allDataRecords)
                return Refused(CONV_ERR_SREC_INVALID, detail,
                               {.line = lineNumber,
                                .reason = Format("count record says %u data records, the file "
                                                 "has %" PRIu64,
                                                 record->address, dataRecords)});
            break;
        case 7:
        case 8:
        case 9:
            // Files joined end to end (cat boot.s19 app.s19) go on after a termination record;
            // the first start address stays.
            if (!started)
                image.start = record->address;
            started = true;
            // Only this total starts again. When files of 3 and 2 data records are joined, the
            // second count record may say 2 or 5.
            dataRecords = 0;
            break;
        default: // S0: the header text is not kept
            break;
        }
    }
    // The loop ends alike at the end of the text and on a read error, so the error is told apart
    // before an empty result is blamed on the file.
    if (reader.failed())
        return CONV_ERR_READ_SOURCE;
    if (!recordSeen)
        return Refused(CONV_ERR_SREC_INVALID, detail, {.reason = "no record at all"});
    return CONV_OK;
}

bool IsSrecRecordLine(std::string_view line) {
    // StartsSrecRecord goes first because it makes sure of two characters; substr(2) throws on a
    // shorter line.
    return StartsSrecRecord(line) && HoldsOnlyHexDigits(line.substr(2));
}

ResultCode WriteSrecImage(const MemoryImage& image, FILE* dest, const SrecImageOptions& options,
                          const std::atomic<bool>& stop, ResultDetail* detail) {
    const bool withStart = options.writeStart && image.start.has_value();
    // end() is one past the last byte; an empty image is kept apart so that the subtraction can't
    // wrap.
    uint64_t highest = image.empty() ? 0 : image.end() - 1;
    // The start address counts towards the width too: data ending below 0x8000 with a start at
    // 0x12000 needs 3 address bytes.
    if (withStart)
        highest = std::max(highest, *image.start);
    unsigned width = options.addressBytes;
    if (width == 0)
        width = highest <= 0xFFFF ? 2 : highest <= 0xFFFFFF ? 3 : 4;
    // 64 bits are needed here, since 4 address bytes give 0x100000000.
    const uint64_t limit = uint64_t{1} << (8 * width);
    // Only a width the caller asked for can fail here; one chosen above as 2 or 3 always holds the
    // highest address.
    if (highest >= limit && width < 4)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = width == 2
                                      ? "S1 records address 64 KiB: use --srec-address-bytes 3 or 4"
                                      : "S2 records address 16 MiB: use --srec-address-bytes 4"});
    if (highest >= limit)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = Format("address 0x%08" PRIX64 " does not fit S-records of %u "
                                         "address bytes",
                                         highest, width)});
    // Checked once the width is settled, because the limit depends on it: 252, 251 or 250 data
    // bytes for 2, 3 or 4 address bytes.
    if (options.recordLength < 1 || options.recordLength > SrecMaxRecordLength(width))
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = Format("records with %u address bytes hold 1 to %u data bytes",
                                         width, SrecMaxRecordLength(width))});

    if (options.count == SrecCount::Always) {
        uint64_t records = 0;
        // A counting pass with the same record length as the writing pass below, so both cut the
        // image alike. It gives up at the first record too many, and nothing has been written by
        // then.
        ForEachImageRecord(image, options.recordLength, 0, [&](uint64_t, const uint8_t*, unsigned) {
            return ++records <= 0xFFFFFF;
        });
        if (records > 0xFFFFFF)
            return Refused(CONV_ERR_BAD_PARAM, detail,
                           {.reason = "S6 counts up to 16777215 data records: use longer records "
                                      "or --no-srec-count"});
    }
    auto out = std::make_unique<RecordOutput>(dest, HexFlush::LargeBlocks);
    const LineEnding ending = options.lineEnding;
    const std::string& header = options.header;
    // A longer header is cut, not refused: 252 bytes, 2 address bytes and the checksum make the
    // 255 the count byte can hold.
    const unsigned headerLength =
        static_cast<unsigned>(std::min<size_t>(header.size(), SREC_MAX_HEADER));
    bool ok = PutRecord(*out, ending, 0, 2, 0, reinterpret_cast<const uint8_t*>(header.data()),
                        headerLength);
    uint64_t records = 0;
    bool stopped = false;
    const unsigned dataType = width - 1; // S1, S2, S3
    ok = ok && ForEachImageRecord(image, options.recordLength, 0,
                                  [&](uint64_t address, const uint8_t* bytes, unsigned count) {
                                      // A stop and a failed write both end the walk by returning
                                      // false; this flag tells them apart afterwards.
                                      stopped = stop.load(std::memory_order_relaxed);
                                      ++records;
                                      return !stopped && PutRecord(*out, ending, dataType, width,
                                                                   static_cast<uint32_t>(address),
                                                                   bytes, count);
                                  });
    if (stopped)
        return CONV_ERR_STOPPED;
    // S5 holds a 16-bit count, S6 a 24-bit one; a larger count has no record.
    const bool counted = options.count != SrecCount::Never;
    // The count travels in the address field with no data: 65535 records still give an S5, 65536
    // give an S6 holding 010000.
    if (ok && counted && records <= 0xFFFF)
        ok = PutRecord(*out, ending, 5, 2, static_cast<uint32_t>(records), nullptr, 0);
    else if (ok && counted && records <= 0xFFFFFF)
        ok = PutRecord(*out, ending, 6, 3, static_cast<uint32_t>(records), nullptr, 0);
    // 11 - width pairs the types: S9 with S1, S8 with S2, S7 with S3. An image without a start
    // address gets no such record.
    if (ok && withStart)
        ok = PutRecord(*out, ending, 11 - width, width, static_cast<uint32_t>(*image.start),
                       nullptr, 0);
    // Records may still sit in the block at this point, so a write error can first show here even
    // when ok is true.
    return out->Finish(ok ? CONV_OK : CONV_ERR_WRITE_DEST);
}
