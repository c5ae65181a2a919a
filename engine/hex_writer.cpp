#include "hex_writer.h"

#include "hex_record.h"

#include <sys/types.h>

namespace {

constexpr uint32_t kWindowSize = 0x10000;
constexpr unsigned kMaxDataBytes = 16;

// The source size, leaving the source at its start; -1 when the source can't be sought or read.
// The one-byte probe catches a source that can't be read at all before its size is trusted: a
// directory, for one, opens as a stream and reports a huge size on some file systems.
off_t SourceSize(FILE* source) {
    if (fseeko(source, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(source);
    if (size < 0 || fseeko(source, 0, SEEK_SET) != 0)
        return -1;
    const int first = std::fgetc(source);
    if (std::ferror(source))
        return -1;
    if (first != EOF)
        std::ungetc(first, source);
    return size;
}

} // namespace

ResultCode Bin2Hex(FILE* source, FILE* destination, uint32_t base) {
    if (source == nullptr || destination == nullptr)
        return CONV_ERR_BAD_PARAM;
    const off_t size = SourceSize(source);
    if (size < 0)
        return CONV_ERR_READ_SOURCE;
    if (size != 0 && uint64_t{base} + static_cast<uint64_t>(size) - 1 > 0xFFFFFFFFu)
        return CONV_ERR_ADDRESS_4G;

    uint32_t address = base;
    uint32_t window = base & 0xFFFF0000u;
    g_stopRequested.store(false, std::memory_order_relaxed);
    if (ResultCode rc = WriteLinearAddressRecord(destination, window); rc != CONV_OK)
        return rc;

    uint8_t data[kMaxDataBytes];
    for (;;) {
        if (g_stopRequested.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        uint32_t offset = address - window;
        if (offset >= kWindowSize) {
            // The data has reached the next window: name it before anything else is written.
            window += kWindowSize;
            offset = 0;
            if (ResultCode rc = WriteLinearAddressRecord(destination, window); rc != CONV_OK)
                return rc;
        }
        const size_t wanted =
            offset > kWindowSize - kMaxDataBytes ? kWindowSize - offset : kMaxDataBytes;
        const size_t got = std::fread(data, 1, wanted, source);
        if (std::ferror(source))
            return CONV_ERR_READ_SOURCE;
        if (got == 0)
            return WriteEndRecord(destination);
        if (ResultCode rc = WriteDataRecord(destination, static_cast<uint16_t>(offset), data,
                                            static_cast<unsigned>(got));
            rc != CONV_OK)
            return rc;
        address += static_cast<uint32_t>(got);
    }
}
