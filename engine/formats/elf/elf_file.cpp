#include "formats/elf/elf_file.h"

#include "formats/elf/elf_definitions.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

// The public constant is a separate definition; this stops the build if the two ever differ.
static_assert(ELF_PT_LOAD == PT_LOAD);

namespace {

// Reads fields in the file's byte order, so the host's own order never matters.
class FieldReader {
public:
    // Keeps the pointer without copying, so the buffer must outlive the reader. Offsets are not
    // checked against its size.
    FieldReader(const uint8_t* bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    // The bytes 12 34 give 0x1234 in big-endian order and 0x3412 in little-endian.
    uint16_t Half(size_t at) const {
        return static_cast<uint16_t>(bigEndian_ ? bytes_[at] << 8 | bytes_[at + 1]
                                                : bytes_[at + 1] << 8 | bytes_[at]);
    }
    // Only the order of the halves is chosen here; Half settles the bytes within them.
    // Little-endian 78 56 34 12 gives high 0x1234 and low 0x5678, so 0x12345678.
    uint32_t Word(size_t at) const {
        const uint32_t high = Half(bigEndian_ ? at : at + 2);
        const uint32_t low = Half(bigEndian_ ? at + 2 : at);
        return high << 16 | low;
    }
    uint64_t Xword(size_t at) const {
        const uint64_t high = Word(bigEndian_ ? at : at + 4);
        const uint64_t low = Word(bigEndian_ ? at + 4 : at);
        return high << 32 | low;
    }
    // An address or offset: a word in a 32-bit file, an xword in a 64-bit one.
    uint64_t Address(size_t at, bool wide) const { return wide ? Xword(at) : Word(at); }

private:
    const uint8_t* bytes_;
    bool bigEndian_;
};

// A short read is a bad file at its end, a read error otherwise.
ResultCode ReadExactly(FILE* stream, uint8_t* buffer, size_t size) {
    // After a short read the rest of the buffer is zero rather than indeterminate.
    std::memset(buffer, 0, size);
    if (std::fread(buffer, 1, size, stream) == size)
        return CONV_OK;
    return std::ferror(stream) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
}

// `header` stays -1 when the fault doesn't belong to one program header.
ResultCode Invalid(ResultDetail* detail, std::string reason, int header = -1) {
    return Refused(CONV_ERR_ELF_INVALID, detail, {.header = header, .reason = std::move(reason)});
}

// Both branches return the same field order, with the flags last, although a 64-bit entry stores
// them at byte 4. The alignment is not kept.
ElfProgramHeader ProgramHeader(const FieldReader& f, bool wide) {
    if (wide)
        return {f.Word(0),   f.Xword(8),  f.Xword(16), f.Xword(24),
                f.Xword(32), f.Xword(40), f.Word(4)};
    return {f.Word(0), f.Word(4), f.Word(8), f.Word(12), f.Word(16), f.Word(20), f.Word(24)};
}

ElfSectionHeader SectionHeader(const FieldReader& f, bool wide) {
    if (wide)
        return {f.Word(0),   f.Word(4),   f.Xword(8), f.Xword(16),
                f.Xword(24), f.Xword(32), f.Word(40)};
    return {f.Word(0), f.Word(4), f.Word(8), f.Word(12), f.Word(16), f.Word(20), f.Word(24)};
}

} // namespace

// Any other class value, an unknown one included, is read with the 32-bit layout.
bool ElfFileFacts::is64() const {
    return fileClass == ELFCLASS64;
}

ResultCode ElfReadFacts(FILE* stream, ElfFileFacts& facts, size_t maxHeaders,
                        ResultDetail* detail) {
    facts.headers.clear();
    // A stream that can't be positioned (a pipe) would hand out the wrong bytes.
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    uint8_t header[sizeof(Elf64_Ehdr)];
    if (ResultCode code = ReadExactly(stream, header, sizeof(Elf32_Ehdr)))
        return code == CONV_ERR_ELF_INVALID ? Invalid(detail, "shorter than an ELF header") : code;
    if (std::memcmp(header, ELFMAG, SELFMAG) != 0)
        return Invalid(detail, "no ELF magic number");

    // Any data encoding other than ELFDATA2LSB is read as big-endian.
    facts.fileClass = header[EI_CLASS];
    facts.bigEndian = header[EI_DATA] != ELFDATA2LSB;
    const bool wide = facts.is64();
    if (wide) {
        if (ResultCode code = ReadExactly(stream, header + sizeof(Elf32_Ehdr),
                                          sizeof(Elf64_Ehdr) - sizeof(Elf32_Ehdr)))
            return code == CONV_ERR_ELF_INVALID ? Invalid(detail, "shorter than an ELF header")
                                                : code;
    }
    const FieldReader fields(header, facts.bigEndian);
    facts.type = fields.Half(offsetof(Elf32_Ehdr, e_type));
    facts.machine = fields.Half(offsetof(Elf32_Ehdr, e_machine));
    facts.entry = wide ? fields.Xword(offsetof(Elf64_Ehdr, e_entry))
                       : fields.Word(offsetof(Elf32_Ehdr, e_entry));
    const uint64_t phoff = wide ? fields.Xword(offsetof(Elf64_Ehdr, e_phoff))
                                : fields.Word(offsetof(Elf32_Ehdr, e_phoff));
    facts.phoff = phoff;
    facts.shoff = wide ? fields.Xword(offsetof(Elf64_Ehdr, e_shoff))
                       : fields.Word(offsetof(Elf32_Ehdr, e_shoff));
    const size_t tail =
        wide ? offsetof(Elf64_Ehdr, e_phentsize) : offsetof(Elf32_Ehdr, e_phentsize);
    const uint16_t phentsize = fields.Half(tail);
    facts.phentsize = phentsize;
    const uint16_t phnum = fields.Half(tail + 2);
    facts.shentsize = fields.Half(tail + 4);
    facts.shnum = fields.Half(tail + 6);
    facts.shstrndx = fields.Half(tail + 8);
    // An object file has no program-header table, and often an entry size of 0.
    if (phnum == 0)
        return CONV_OK;

    // An offset past the end of the file shows up as a short read below.
    if (phoff > INT64_MAX || fseeko(stream, static_cast<off_t>(phoff), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    if (phentsize != (wide ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr))) {
        char reason[80];
        // A file of neither byte order read as big-endian gives a size swapped out of reach.
        if (header[EI_DATA] != ELFDATA2LSB && header[EI_DATA] != ELFDATA2MSB)
            std::snprintf(reason, sizeof reason, "unknown byte order %u", header[EI_DATA]);
        else
            std::snprintf(reason, sizeof reason, "program-header size %u, expected %zu", phentsize,
                          wide ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr));
        return Invalid(detail, reason);
    }
    if (phnum > maxHeaders)
        return CONV_ERR_TOO_MANY_SEGMENTS;

    facts.headers.assign(phnum, ElfProgramHeader{});
    for (size_t i = 0; i < facts.headers.size(); ++i) {
        uint8_t bytes[sizeof(Elf64_Phdr)];
        if (ResultCode code = ReadExactly(stream, bytes, phentsize))
            return code == CONV_ERR_ELF_INVALID
                       ? Invalid(detail, "truncated program-header table", static_cast<int>(i))
                       : code;
        facts.headers[i] = ProgramHeader(FieldReader(bytes, facts.bigEndian), wide);
    }
    return CONV_OK;
}

ResultCode ElfReadSections(FILE* stream, const ElfFileFacts& facts,
                           std::vector<ElfSectionHeader>& sections) {
    sections.clear();
    if (facts.shoff == 0)
        return CONV_OK;
    const bool wide = facts.is64();
    if (facts.shentsize != (wide ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr)))
        return facts.shnum == 0 ? CONV_OK : CONV_ERR_ELF_INVALID;
    if (facts.shoff > INT64_MAX || fseeko(stream, static_cast<off_t>(facts.shoff), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    // Extended numbering: section header 0 holds the count. The table is read one header at a
    // time, so a count claimed past the end of the file ends at the short read.
    uint64_t count = facts.shnum;
    for (uint64_t i = 0; i < std::max<uint64_t>(count, 1); ++i) {
        uint8_t bytes[sizeof(Elf64_Shdr)];
        if (ResultCode code = ReadExactly(stream, bytes, facts.shentsize))
            return count == 0 ? CONV_OK : code;
        sections.push_back(SectionHeader(FieldReader(bytes, facts.bigEndian), wide));
        if (i == 0 && facts.shnum == 0)
            count = sections[0].size;
    }
    if (count == 0)
        sections.clear();
    return CONV_OK;
}

std::vector<std::string> ElfSectionNames(FILE* stream, const ElfFileFacts& facts,
                                         const std::vector<ElfSectionHeader>& sections) {
    std::vector<std::string> names(sections.size());
    const uint64_t index =
        facts.shstrndx == SHN_XINDEX && !sections.empty() ? sections[0].link : facts.shstrndx;
    if (index >= sections.size())
        return names;
    const ElfSectionHeader& table = sections[index];
    // Names are short; a table claimed larger than any real one is not read.
    constexpr uint64_t kMostNameBytes = 1 << 20;
    if (table.size == 0 || table.size > kMostNameBytes || table.offset > INT64_MAX ||
        fseeko(stream, static_cast<off_t>(table.offset), SEEK_SET) != 0)
        return names;
    std::string text(static_cast<size_t>(table.size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    for (size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].name < text.size())
            names[i] = text.c_str() + sections[i].name;
    }
    return names;
}

// Expects the caller to have found no usable segment already: any header at all selects the first
// reason, without looking at its type or size.
std::string NoSegmentReason(const ElfFileFacts& facts) {
    if (!facts.headers.empty())
        return "no loadable program header with bytes in the file";
    return facts.type == ET_REL ? "no program headers: an object file, link it first"
                                : "no program headers";
}
