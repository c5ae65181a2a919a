#include "conversions/bin_to_hex.h"

#include "formats/bin/bin_image.h"

#include <sys/types.h>

namespace {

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

// The BIN reader's blocks through the HEX writer, then the end-of-file record. The end is a
// record step of its own: after a stop test, data that reached a window boundary has the next
// window named before it. The bytes of a read cut short by an error give only whole records.
ResultCode WriteRecords(FILE* source, HexWriter& writer, uint32_t base,
                        const std::atomic<bool>& stop) {
    if (ResultCode code = writer.Start(base))
        return code;
    if (ResultCode code =
            ReadBinStream(source, stop, [&](const uint8_t* bytes, size_t size, bool cut) {
                return writer.Write(bytes, size, stop, cut);
            }))
        return code;
    if (ResultCode code = writer.WriteRest())
        return code;
    if (stop.load(std::memory_order_relaxed))
        return CONV_ERR_STOPPED;
    unsigned room = 0;
    if (ResultCode code = writer.PrepareRecord(room))
        return code;
    return writer.End();
}

} // namespace

ResultCode Bin2Hex(FILE* source, FILE* destination, uint32_t base, const std::atomic<bool>& stop,
                   HexFlush flush) {
    if (source == nullptr || destination == nullptr)
        return CONV_ERR_BAD_PARAM;
    const off_t size = SourceSize(source);
    if (size < 0)
        return CONV_ERR_READ_SOURCE;
    if (size != 0 && uint64_t{base} + static_cast<uint64_t>(size) - 1 > 0xFFFFFFFFu)
        return CONV_ERR_ADDRESS_4G;

    HexWriter writer(destination, flush);
    return writer.Finish(WriteRecords(source, writer, base, stop));
}
