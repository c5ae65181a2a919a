#include "segment_table.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kHeaderSize = 52;
constexpr size_t kProgramHeaderSize = 32;
constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};

// Reads fields in the file's byte order, so the host's own order never matters.
class FieldReader {
public:
    FieldReader(const uint8_t* bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    uint16_t Half(size_t at) const {
        return static_cast<uint16_t>(bigEndian_ ? bytes_[at] << 8 | bytes_[at + 1]
                                                : bytes_[at + 1] << 8 | bytes_[at]);
    }
    uint32_t Word(size_t at) const {
        const uint32_t high = Half(bigEndian_ ? at : at + 2);
        const uint32_t low = Half(bigEndian_ ? at + 2 : at);
        return high << 16 | low;
    }

private:
    const uint8_t* bytes_;
    bool bigEndian_;
};

// A short read is a bad file at its end, a read error otherwise.
ResultCode ReadExactly(FILE* stream, uint8_t* buffer, size_t size) {
    std::memset(buffer, 0, size);
    if (std::fread(buffer, 1, size, stream) == size)
        return CONV_OK;
    return std::ferror(stream) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
}

} // namespace

ResultCode ElfReadSegments(FILE* stream, SegmentTable& table) {
    // A stream that can't be positioned (a pipe) would hand out the wrong bytes.
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    uint8_t header[kHeaderSize];
    if (ResultCode code = ReadExactly(stream, header, sizeof header))
        return code;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return CONV_ERR_ELF_INVALID;

    // Any data encoding other than 1 (little-endian) is read as big-endian.
    const bool bigEndian = header[5] != 1;
    const FieldReader fields(header, bigEndian);
    const uint32_t phoff = fields.Word(28);
    const uint16_t phentsize = fields.Half(42);
    const uint16_t phnum = fields.Half(44);

    // An offset past the end of the file shows up as a short read below.
    if (fseeko(stream, static_cast<off_t>(phoff), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    if (phentsize != kProgramHeaderSize)
        return CONV_ERR_ELF_INVALID;
    if (phnum > table.count)
        return CONV_ERR_TOO_MANY_SEGMENTS;

    table.count = phnum;
    for (int i = 0; i < phnum; ++i) {
        uint8_t entry[kProgramHeaderSize];
        if (ResultCode code = ReadExactly(stream, entry, sizeof entry))
            return code;
        const FieldReader words(entry, bigEndian);
        table.offsets[i] = words.Word(4);
        table.addresses[i] = words.Word(8);
        table.lengths[i] = words.Word(16);
    }
    return CONV_OK;
}

void SortSegments(SegmentTable& table) {
    for (int p = 0; p + 1 < table.count; ++p) {
        for (int j = p + 1; j < table.count; ++j) {
            if (table.addresses[p] > table.addresses[j]) {
                std::swap(table.addresses[p], table.addresses[j]);
                std::swap(table.lengths[p], table.lengths[j]);
                std::swap(table.offsets[p], table.offsets[j]);
            }
        }
    }
}
