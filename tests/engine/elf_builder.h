// Synthetic 32-bit ELF files for the ELF/AXF engine tests, in either byte order.
#pragma once

#include "test_files.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace elftest {

using testfiles::Bytes;

constexpr uint32_t PT_NULL = 0;
constexpr uint32_t PT_LOAD = 1;
constexpr uint32_t PT_NOTE = 4;
constexpr uint32_t PT_GNU_STACK = 0x6474E551;
constexpr uint32_t PT_ARM_EXIDX = 0x70000001;

constexpr size_t kElfHeaderSize = 52;
constexpr size_t kProgramHeaderSize = 32;

struct Segment {
    Segment(uint32_t address, Bytes data, uint32_t type = PT_LOAD,
            std::optional<uint32_t> fileSize = {}, std::optional<uint32_t> offset = {},
            std::optional<uint32_t> loadAddress = {})
        : address(address), data(std::move(data)), type(type), fileSize(fileSize), offset(offset),
          loadAddress(loadAddress) {}
    uint32_t address;
    Bytes data; // stored after the program-header table, in order
    uint32_t type;
    std::optional<uint32_t> fileSize;    // p_filesz when it differs from data.size()
    std::optional<uint32_t> offset;      // p_offset of bytes stored elsewhere (data then unused)
    std::optional<uint32_t> loadAddress; // p_paddr when it differs from p_vaddr
};

// A section header, written after the contents with a section-name table of its own.
struct Section {
    std::string name;
    uint32_t type;  // 1 PROGBITS, 8 NOBITS
    uint32_t flags; // 2 ALLOC
    uint32_t address;
    uint32_t offset; // in the file: see DataOffset
    uint32_t size;
};

struct ElfSpec {
    ElfSpec() = default;
    ElfSpec(std::initializer_list<Segment> list) : segments(list) {}
    std::vector<Segment> segments;
    std::vector<Section> sections; // none: no section-header table
    uint8_t encoding = 1;          // 1 little-endian; any other value is read as big-endian
    uint16_t phentsize = kProgramHeaderSize;
    std::optional<uint16_t> phnum; // e_phnum when it differs from the number of segments
    // Extended section numbering: e_shnum 0 and e_shstrndx SHN_XINDEX, the real values in
    // section header 0's sh_size and sh_link.
    bool extendedNumbering = false;
};

// Distinct bytes for segment contents: seed, seed + 1, ... modulo 256.
inline Bytes Pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i);
    return bytes;
}

class ElfWriter {
public:
    explicit ElfWriter(bool bigEndian) : bigEndian_(bigEndian) {}
    void Half(uint16_t value) {
        const uint8_t hi = static_cast<uint8_t>(value >> 8), lo = static_cast<uint8_t>(value);
        Put(bigEndian_ ? hi : lo);
        Put(bigEndian_ ? lo : hi);
    }
    void Word(uint32_t value) {
        const uint16_t hi = static_cast<uint16_t>(value >> 16);
        const uint16_t lo = static_cast<uint16_t>(value);
        Half(bigEndian_ ? hi : lo);
        Half(bigEndian_ ? lo : hi);
    }
    void Put(uint8_t byte) { bytes.push_back(byte); }
    void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    Bytes bytes;

private:
    bool bigEndian_;
};

inline Bytes BuildElf(const ElfSpec& spec) {
    ElfWriter out(spec.encoding != 1);
    const uint16_t phnum = spec.phnum.value_or(static_cast<uint16_t>(spec.segments.size()));
    for (uint8_t byte : {uint8_t{0x7F}, uint8_t{'E'}, uint8_t{'L'}, uint8_t{'F'}, uint8_t{1}})
        out.Put(byte);
    out.Put(spec.encoding);
    out.Put(1); // EI_VERSION
    while (out.bytes.size() < 16)
        out.Put(0);
    out.Half(2);  // e_type: executable
    out.Half(40); // e_machine: ARM
    out.Word(1);  // e_version
    out.Word(0);  // e_entry
    out.Word(static_cast<uint32_t>(kElfHeaderSize));
    const size_t shoffAt = out.bytes.size();
    out.Word(0); // e_shoff, set below when there are sections
    out.Word(0); // e_flags
    out.Half(static_cast<uint16_t>(kElfHeaderSize));
    out.Half(spec.phentsize);
    out.Half(phnum);
    out.Half(40); // e_shentsize
    const uint16_t shnum =
        spec.sections.empty() ? 0 : static_cast<uint16_t>(spec.sections.size() + 2);
    const uint16_t shstrndx = shnum == 0 ? 0 : static_cast<uint16_t>(shnum - 1); // the last
    out.Half(spec.extendedNumbering ? 0 : shnum);
    out.Half(spec.extendedNumbering ? 0xFFFF : shstrndx);

    uint32_t dataOffset =
        static_cast<uint32_t>(kElfHeaderSize + kProgramHeaderSize * spec.segments.size());
    for (const Segment& s : spec.segments) {
        const uint32_t size = s.fileSize.value_or(static_cast<uint32_t>(s.data.size()));
        out.Word(s.type);
        out.Word(s.offset.value_or(dataOffset));
        out.Word(s.address);                         // p_vaddr
        out.Word(s.loadAddress.value_or(s.address)); // p_paddr
        out.Word(size);
        out.Word(size); // p_memsz
        out.Word(5);    // p_flags
        out.Word(4);    // p_align
        if (!s.offset)
            dataOffset += static_cast<uint32_t>(s.data.size());
    }
    for (const Segment& s : spec.segments) {
        if (!s.offset)
            out.Append(s.data);
    }
    if (spec.sections.empty())
        return out.bytes;
    // The names, then the table: a null section, the sections, the name table.
    std::string names(1, '\0');
    std::vector<uint32_t> nameAt;
    for (const Section& section : spec.sections) {
        nameAt.push_back(static_cast<uint32_t>(names.size()));
        names += section.name + '\0';
    }
    const uint32_t namesName = static_cast<uint32_t>(names.size());
    names += std::string(".shstrtab") + '\0';
    const uint32_t namesOffset = static_cast<uint32_t>(out.bytes.size());
    out.Append(Bytes(names.begin(), names.end()));
    const uint32_t shoff = static_cast<uint32_t>(out.bytes.size());
    auto header = [&out](uint32_t name, uint32_t type, uint32_t flags, uint32_t address,
                         uint32_t offset, uint32_t size, uint32_t link = 0) {
        for (uint32_t word : {name, type, flags, address, offset, size, link, 0u, 4u, 0u})
            out.Word(word);
    };
    if (spec.extendedNumbering)
        header(0, 0, 0, 0, 0, shnum, shstrndx);
    else
        header(0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < spec.sections.size(); ++i) {
        const Section& section = spec.sections[i];
        header(nameAt[i], section.type, section.flags, section.address, section.offset,
               section.size);
    }
    header(namesName, 3, 0, 0, namesOffset, static_cast<uint32_t>(names.size()));
    ElfWriter shoffField(spec.encoding != 1);
    shoffField.Word(shoff);
    std::copy(shoffField.bytes.begin(), shoffField.bytes.end(), out.bytes.begin() + shoffAt);
    return out.bytes;
}

// The file offset of segment `index`'s contents, as BuildElf stores them.
inline uint32_t DataOffset(const ElfSpec& spec, size_t index) {
    uint32_t offset =
        static_cast<uint32_t>(kElfHeaderSize + kProgramHeaderSize * spec.segments.size());
    for (size_t i = 0; i < index; ++i) {
        if (!spec.segments[i].offset)
            offset += static_cast<uint32_t>(spec.segments[i].data.size());
    }
    return offset;
}

// The same file in the other byte order: header and program headers converted, contents not.
inline ElfSpec BigEndianTwin(ElfSpec spec) {
    spec.encoding = 2;
    return spec;
}

} // namespace elftest
