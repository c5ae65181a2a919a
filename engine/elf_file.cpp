#include "elf_file.h"

#include <cstring>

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

ElfProgramHeader ProgramHeader(const FieldReader& words) {
    return {words.Word(0),  words.Word(4),  words.Word(8), words.Word(12),
            words.Word(16), words.Word(20), words.Word(24)};
}

} // namespace

ResultCode ElfReadFacts(FILE* stream, ElfFileFacts& facts, size_t maxHeaders) {
    facts.headers.clear();
    // A stream that can't be positioned (a pipe) would hand out the wrong bytes.
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    uint8_t header[kHeaderSize];
    if (ResultCode code = ReadExactly(stream, header, sizeof header))
        return code;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return CONV_ERR_ELF_INVALID;

    // Any data encoding other than 1 (little-endian) is read as big-endian.
    facts.fileClass = header[4];
    facts.bigEndian = header[5] != 1;
    const FieldReader fields(header, facts.bigEndian);
    facts.type = fields.Half(16);
    facts.machine = fields.Half(18);
    facts.entry = fields.Word(24);
    const uint32_t phoff = fields.Word(28);
    const uint16_t phentsize = fields.Half(42);
    const uint16_t phnum = fields.Half(44);

    // An offset past the end of the file shows up as a short read below.
    if (fseeko(stream, static_cast<off_t>(phoff), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    if (phentsize != kProgramHeaderSize)
        return CONV_ERR_ELF_INVALID;
    if (phnum > maxHeaders)
        return CONV_ERR_TOO_MANY_SEGMENTS;

    facts.headers.assign(phnum, ElfProgramHeader{});
    for (ElfProgramHeader& entry : facts.headers) {
        uint8_t bytes[kProgramHeaderSize];
        if (ResultCode code = ReadExactly(stream, bytes, sizeof bytes))
            return code;
        entry = ProgramHeader(FieldReader(bytes, facts.bigEndian));
    }
    return CONV_OK;
}
