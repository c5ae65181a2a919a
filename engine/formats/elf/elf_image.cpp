#include "formats/elf/elf_image.h"

#include <cinttypes>
#include "formats/elf/elf_definitions.h"

namespace {

std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

ResultCode ReadBytes(FILE* source, uint64_t offset, uint64_t size, uint64_t address,
                     MemoryImage& part, const std::atomic<bool>& stop, ResultDetail* detail) {
    if (address + size < address)
        return Refused(CONV_ERR_ADDRESS_4G, detail, {.reason = "bytes run past the end of memory"});
    ImageRange range{address, {}};
    if (offset > INT64_MAX || fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0)
        return CONV_ERR_READ_SOURCE;
    // A size claimed past the end of the file must not be allocated before it is read.
    uint8_t block[64 * 1024];
    for (uint64_t left = size; left > 0;) {
        if (stop.load(std::memory_order_relaxed))
            return CONV_ERR_STOPPED;
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left, sizeof block));
        const size_t got = std::fread(block, 1, wanted, source);
        range.bytes.insert(range.bytes.end(), block, block + got);
        if (got < wanted)
            return std::ferror(source) ? CONV_ERR_READ_SOURCE
                                       : Refused(CONV_ERR_ELF_INVALID, detail,
                                                 {.reason = Format("bytes at offset 0x%" PRIX64
                                                                   " run past the end of the file",
                                                                   offset)});
        left -= got;
    }
    part.Write(std::move(range), OverlapPolicy::Last);
    return CONV_OK;
}

bool HoldsBytes(const ElfSectionHeader& section) {
    return (section.flags & SHF_ALLOC) != 0 && section.type != SHT_NOBITS && section.size != 0;
}

// Whether the section's bytes lie inside the loadable header's file bytes and its addresses
// inside the header's memory.
bool InSegment(const ElfSectionHeader& section, const ElfProgramHeader& header) {
    return header.type == PT_LOAD && section.offset >= header.offset &&
           section.offset - header.offset <= header.filesz &&
           section.size <= header.filesz - (section.offset - header.offset) &&
           section.addr >= header.vaddr && section.addr - header.vaddr <= header.memsz &&
           section.size <= header.memsz - (section.addr - header.vaddr);
}

} // namespace

ResultCode ReadElfParts(FILE* source, ElfImagePlacement placement, ElfFileFacts& facts,
                        std::vector<MemoryImage>& parts, const std::atomic<bool>& stop,
                        ResultDetail* detail) {
    parts.clear();
    if (ResultCode code = ElfReadFacts(source, facts, ELF_MAX_PROGRAM_HEADERS, detail))
        return code;
    if (placement == ElfImagePlacement::RunAddresses) {
        for (const ElfProgramHeader& header : facts.headers) {
            MemoryImage& part = parts.emplace_back();
            if (ResultCode code = ReadBytes(source, header.offset, header.filesz, header.vaddr,
                                            part, stop, detail))
                return code;
        }
        return CONV_OK;
    }

    std::vector<ElfSectionHeader> sections;
    if (ElfReadSections(source, facts, sections) != CONV_OK)
        return Refused(CONV_ERR_ELF_INVALID, detail, {.reason = "bad section-header table"});
    const bool paddrUsed = ElfLoadAddressesUsed(facts);
    auto loadAddress = [paddrUsed](const ElfProgramHeader& header) {
        return paddrUsed ? header.paddr : header.vaddr;
    };

    std::vector<int> partOfHeader(facts.headers.size(), -1);
    bool anySection = false;
    for (const ElfSectionHeader& section : sections) {
        if (!HoldsBytes(section))
            continue;
        anySection = true;
        uint64_t address = section.addr;
        int* part = nullptr;
        for (size_t h = 0; h < facts.headers.size(); ++h) {
            if (InSegment(section, facts.headers[h])) {
                address =
                    loadAddress(facts.headers[h]) + (section.offset - facts.headers[h].offset);
                part = &partOfHeader[h];
                break;
            }
        }
        int index = static_cast<int>(parts.size());
        if (part && *part >= 0)
            index = *part;
        else {
            parts.emplace_back();
            if (part)
                *part = index;
        }
        if (ResultCode code = ReadBytes(source, section.offset, section.size, address,
                                        parts[static_cast<size_t>(index)], stop, detail))
            return code;
    }
    if (anySection)
        return CONV_OK;
    for (const ElfProgramHeader& header : facts.headers) {
        if (header.type != PT_LOAD || header.filesz == 0)
            continue;
        if (ResultCode code = ReadBytes(source, header.offset, header.filesz, loadAddress(header),
                                        parts.emplace_back(), stop, detail))
            return code;
    }
    return CONV_OK;
}

bool ElfLoadAddressesUsed(const ElfFileFacts& facts) {
    for (const ElfProgramHeader& header : facts.headers) {
        if (header.type == PT_LOAD && header.paddr != 0)
            return true;
    }
    return false;
}

MemoryImage MergeElfParts(std::vector<MemoryImage>&& parts, const ElfFileFacts& facts) {
    MemoryImage image;
    for (MemoryImage& part : parts)
        image.Merge(std::move(part), OverlapPolicy::Last);
    parts.clear();
    image.start = facts.entry;
    return image;
}
