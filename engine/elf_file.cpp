#include "elf_file.h"

#include <cstdio>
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

ResultCode Invalid(ResultDetail* detail, std::string reason, int header = -1) {
    if (detail != nullptr)
        *detail = {.header = header, .reason = std::move(reason)};
    return CONV_ERR_ELF_INVALID;
}

ElfProgramHeader ProgramHeader(const FieldReader& words) {
    return {words.Word(0),  words.Word(4),  words.Word(8), words.Word(12),
            words.Word(16), words.Word(20), words.Word(24)};
}

} // namespace

ResultCode ElfReadFacts(FILE* stream, ElfFileFacts& facts, size_t maxHeaders,
                        ResultDetail* detail) {
    facts.headers.clear();
    // A stream that can't be positioned (a pipe) would hand out the wrong bytes.
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    uint8_t header[kHeaderSize];
    if (ResultCode code = ReadExactly(stream, header, sizeof header))
        return code == CONV_ERR_ELF_INVALID ? Invalid(detail, "shorter than an ELF header") : code;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return Invalid(detail, "no ELF magic number");
    // Read with the 32-bit layout, a 64-bit header gives numbers that only look like a table.
    if (header[4] == ELF_CLASS_64)
        return Invalid(detail, "64-bit class not supported");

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
    if (phentsize != kProgramHeaderSize) {
        char reason[80];
        // A file of neither byte order read as big-endian gives a size swapped out of reach.
        if (header[5] != 1 && header[5] != 2)
            std::snprintf(reason, sizeof reason, "unknown byte order %u", header[5]);
        else
            std::snprintf(reason, sizeof reason, "program-header size %u, expected 32", phentsize);
        return Invalid(detail, reason);
    }
    if (phnum > maxHeaders)
        return CONV_ERR_TOO_MANY_SEGMENTS;

    facts.headers.assign(phnum, ElfProgramHeader{});
    for (size_t i = 0; i < facts.headers.size(); ++i) {
        uint8_t bytes[kProgramHeaderSize];
        if (ResultCode code = ReadExactly(stream, bytes, sizeof bytes))
            return code == CONV_ERR_ELF_INVALID
                       ? Invalid(detail, "truncated program-header table", static_cast<int>(i))
                       : code;
        facts.headers[i] = ProgramHeader(FieldReader(bytes, facts.bigEndian));
    }
    return CONV_OK;
}
