/*
 * Reads an ELF file into an ElfInfo and renders it as aligned text or as JSON. ReadElfInfo takes
 * the file facts, the parts at load addresses and the pieces behind them in one read, then derives
 * both merged sizes, the load ranges and the address-difference flag. The two renderers only
 * format what it stored, so they need an info from a call that returned CONV_OK. Both take names
 * and remarks from the same helpers, which keeps their wording alike. LoadAddressHint runs the
 * same read for a conversion that failed on size.
 */
#include "elf_info.h"

#include "conversions/elf_to_bin.h"
#include "conversions/segment_table.h"
#include "core/text_and_streams.h"
#include "formats/elf/elf_image.h"
#include "json_writer.h"
#include "stop_signals.h"

#include "formats/elf/elf_definitions.h"
#include "os/open_file.h"
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::string ClassName(uint8_t fileClass) {
    switch (fileClass) {
    case ELFCLASS32:
        return "ELF32";
    case ELFCLASS64:
        return "ELF64";
    default:
        // A value outside the two known classes is still shown by its number, such as "class 7",
        // so the report has something to print for it.
        return Format("class %u", fileClass);
    }
}

// The machines of microcontroller firmware and the common hosts, named as readelf names them.
std::string MachineName(uint16_t machine) {
    struct Name {
        uint16_t machine;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {EM_NONE, "None"},
        {EM_SPARC, "Sparc"},
        {EM_386, "Intel 80386"},
        {EM_68K, "MC68000"},
        {EM_MIPS, "MIPS R3000"},
        {EM_PPC, "PowerPC"},
        {EM_ARM, "ARM"},
        {EM_SH, "Renesas / SuperH SH"},
        {EM_X86_64, "Advanced Micro Devices X86-64"},
        {EM_AVR, "Atmel AVR 8-bit microcontroller"},
        {EM_XTENSA, "Tensilica Xtensa Processor"},
        {EM_MSP430, "Texas Instruments msp430 microcontroller"},
        {EM_AARCH64, "AArch64"},
        {EM_RISCV, "RISC-V"},
    };
    // The first match wins, so each machine needs just one entry. A machine without one falls
    // through to its decimal number; an entry added to the table shows up in the text and JSON
    // reports alike.
    for (const Name& name : kNames) {
        if (name.machine == machine)
            return name.name;
    }
    return Format("machine %u", machine);
}

// The machine is needed because the processor-specific type numbers are reused: the value of
// PT_ARM_EXIDX means something else on other processors. There the case breaks out of the switch
// and the type is printed in hex, like any type without a name.
std::string TypeName(uint32_t type, uint16_t machine) {
    switch (type) {
    case PT_NULL:
        return "NULL";
    case PT_LOAD:
        return "LOAD";
    case PT_DYNAMIC:
        return "DYNAMIC";
    case PT_INTERP:
        return "INTERP";
    case PT_NOTE:
        return "NOTE";
    case PT_SHLIB:
        return "SHLIB";
    case PT_PHDR:
        return "PHDR";
    case PT_TLS:
        return "TLS";
    case PT_GNU_EH_FRAME:
        return "GNU_EH_FRAME";
    case PT_GNU_STACK:
        return "GNU_STACK";
    case PT_GNU_RELRO:
        return "GNU_RELRO";
    case PT_GNU_PROPERTY:
        return "GNU_PROPERTY";
    case PT_ARM_EXIDX:
        if (machine == EM_ARM)
            return "EXIDX";
        break;
    }
    return Format("0x%08X", type);
}

// Read, write and execute as readelf shows them ("R E", "RW"), without blanks at the end.
std::string FlagsText(uint32_t flags) {
    // Each flag keeps its own column, so write and execute without read gives " WE" with its
    // leading blank. Only the end is cut: "RW " becomes "RW". With no flag set, find_last_not_of
    // returns npos, and npos + 1 wraps to 0, which yields an empty string.
    std::string text;
    text += flags & PF_R ? 'R' : ' ';
    text += flags & PF_W ? 'W' : ' ';
    text += flags & PF_X ? 'E' : ' ';
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A 64-bit file goes through the memory image, which places every header that holds file bytes
// at its full run address.
MergedImage WideMergedImageAtRun(const ElfFileFacts& facts) {
    // These start values make the first header with file bytes set both bounds. Two headers of
    // 0x200 bytes at 0x1000 and 0x100 bytes at 0x3000 give low 0x1000 and end 0x3100, so the size
    // is 0x2100, the gap included.
    uint64_t low = UINT64_MAX;
    uint64_t end = 0;
    for (const ElfProgramHeader& header : facts.headers) {
        if (header.filesz == 0)
            continue;
        low = std::min(low, header.vaddr);
        // The size is clamped so that the sum cannot wrap to a small address: 0x200 bytes at
        // 0xFFFFFFFFFFFFFF00 end at 0xFFFFFFFFFFFFFFFF. A counted header therefore leaves end
        // above 0, and end == 0 below means that no header holds file bytes.
        end = std::max(end, header.vaddr + std::min(header.filesz, UINT64_MAX - header.vaddr));
    }
    return end == 0 ? MergedImage{0, 0} : MergedImage{end - low, end};
}

MergedImage MergedImageAtRun(const ElfFileFacts& facts) {
    if (facts.is64())
        return WideMergedImageAtRun(facts);
    SegmentTable table;
    table.count = MAX_SEGMENTS;
    // A failed placement returns an image without a size, which Remarks and MergedImageJson report
    // as too many program headers.
    if (ElfPlaceSegments(facts, table) != CONV_OK)
        return {};
    // Only the size is set; end stays 0, so past4G() is false for a 32-bit file at run addresses.
    return {MergedImageSize(table)};
}

// The runs of bytes of the merged image (touching ranges joined) and the pieces behind each.
std::vector<LoadRange> LoadRangesOf(const MemoryImage& image,
                                    const std::vector<ElfLoadPiece>& pieces) {
    std::vector<LoadRange> ranges;
    // Only the last range collected is compared, so touching ranges join when they follow each
    // other in image.ranges(). 0x100 bytes at 0x0 followed by 0x20 bytes at 0x100 become one range
    // of 0x120 bytes.
    for (const ImageRange& range : image.ranges()) {
        if (!ranges.empty() && ranges.back().address + ranges.back().size == range.address)
            ranges.back().size += range.bytes.size();
        else
            ranges.push_back({range.address, range.bytes.size(), {}});
    }
    for (LoadRange& range : ranges) {
        for (const ElfLoadPiece& piece : pieces) {
            // Both ends are exclusive: a piece that starts at 0x100 does not belong to a range
            // that ends there. A piece that overlaps several ranges is listed under each of them,
            // and the names keep the order of the pieces.
            if (piece.address < range.address + range.size &&
                range.address < piece.address + piece.size)
                range.sections.push_back(piece.name.empty()
                                             ? "program header " + std::to_string(piece.header)
                                             : piece.name);
        }
    }
    return ranges;
}

// Whether a loaded section (or header, without sections) runs elsewhere than it is loaded.
bool AddressesDiffer(const std::vector<ElfLoadPiece>& pieces) {
    // Without pieces this is false, and the remarks that depend on a difference are left out.
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const ElfLoadPiece& piece) { return piece.address != piece.runAddress; });
}

// The plain lines under the table: where run and load addresses differ, and where All In One
// would be refused as too big.
std::vector<std::string> Remarks(const ElfInfo& info) {
    std::vector<std::string> remarks;
    const ElfFileFacts& facts = info.facts;
    const bool differ = info.addressesDiffer;
    // The window's conversions place a 32-bit file's loadable headers at their load addresses;
    // 64-bit files, which the window does not read, go at their run addresses.
    if (differ && facts.is64())
        remarks.push_back(
            "Run and load addresses differ: All In One places every program header at its run "
            "address; --load-address places the loadable ones at their load addresses, the image "
            "a programmer flashes.");
    else if (differ)
        remarks.push_back(
            "Run and load addresses differ: All In One places each loadable program header at "
            "its load address, as the window does; --load-address places each loaded section at "
            "its load address, the image a programmer flashes.");
    // A missing size is tested before anything below dereferences it. The address remarks may
    // still follow this one, but the size remarks are cut off by the return further down.
    if (!info.atRunAddresses.size)
        remarks.push_back(Format("The conversions take at most %d program headers: %s",
                                 MAX_SEGMENTS, ResultMessage(CONV_ERR_TOO_MANY_SEGMENTS)));
    const MergedImage& run = info.atRunAddresses;
    const MergedImage& load = info.atLoadAddresses;
    // A BIN image has no addresses, but an Intel HEX record has 32 bits of them.
    if (run.past4G()) {
        // end is one past the last byte, so the address shown is end - 1: an end of 0x100000010 is
        // reported as 0x10000000F.
        std::string line = Format("Run addresses reach 0x%llX, past 4 GiB, where Intel HEX has no "
                                  "addresses: elf2hex will fail",
                                  (unsigned long long)(run.end - 1));
        // An end of 0 means the load image holds no bytes, so --load-address is not offered as a
        // remedy for it.
        if (load.end != 0 && !load.past4G())
            line += "; the load addresses fit: add --load-address";
        remarks.push_back(line + ".");
    }
    if (differ && load.past4G())
        remarks.push_back(Format("Load addresses reach 0x%llX, past 4 GiB, where Intel HEX has no "
                                 "addresses: elf2hex --load-address will fail.",
                                 (unsigned long long)(load.end - 1)));
    // The size remarks are about putting several headers into one file, so a file with one header
    // or none does not get them.
    if (facts.headers.size() < 2 || !info.atRunAddresses.size)
        return remarks;
    if (run.overLimit()) {
        // The span between headers counts, not just their bytes: 0x100 bytes at 0x80000000 and at
        // 0x90000000 make 0x10000100 bytes, over the limit of 0x8000000. If the load image is
        // within the limit, its size and the option are added to the same sentence.
        std::string line = Format("All In One at run addresses would be 0x%llX bytes, over the "
                                  "128 MiB limit: elf2bin --all-in-one will fail",
                                  (unsigned long long)*run.size);
        if (load.size && !load.overLimit())
            line += "; " + LoadAddressRemedy(*load.size);
        remarks.push_back(line + ".");
    }
    // overLimit() is true only when a size is present, which is what makes the dereference below
    // valid.
    if (differ && load.overLimit())
        remarks.push_back(Format("All In One at load addresses would be 0x%llX bytes, over the "
                                 "128 MiB limit: elf2bin --all-in-one --load-address will fail.",
                                 (unsigned long long)*load.size));
    return remarks;
}

// Writes one of two shapes: size and overLimit, or tooManyHeaders alone. A reader of the JSON has
// to expect the size to be absent.
void MergedImageJson(JsonWriter& json, const char* key, const MergedImage& image) {
    json.Key(key).BeginObject();
    if (image.size)
        json.Key("size").Number(*image.size).Key("overLimit").Bool(image.overLimit());
    else
        json.Key("tooManyHeaders").Bool(true);
    json.EndObject();
}

} // namespace

// An image without a size is not over the limit, so false does not prove that it fits; callers
// that want to recommend a placement test the size as well.
bool MergedImage::overLimit() const {
    return size && *size > MAX_IMAGE_SIZE;
}

// The text starts in lower case and has no full stop because Remarks appends it after a semicolon
// and adds the stop itself.
std::string LoadAddressRemedy(uint64_t loadSize) {
    return Format("at load addresses it is 0x%llX bytes: add --load-address",
                  (unsigned long long)loadSize);
}

// Reads the file anew, since the caller has only its path. A failed read gives "" and its code is
// dropped, so the caller's own error stays the one reported.
std::string LoadAddressHint(const std::string& path) {
    ElfInfo info;
    if (ReadElfInfo(path, info) != CONV_OK || !info.atLoadAddresses.size ||
        info.atLoadAddresses.overLimit())
        return "";
    return LoadAddressRemedy(*info.atLoadAddresses.size);
}

// The steps depend on each other: ReadElfParts fills info.facts, which the merge and the
// run-address size both use. After an error info may be partly filled and must not be reported.
ResultCode ReadElfInfo(const std::string& path, ElfInfo& info, ResultDetail* detail) {
    Stream stream(OpenFile(path, "rb"));
    if (!stream)
        return CONV_ERR_OPEN_SOURCE;
    std::vector<MemoryImage> parts;
    std::vector<ElfLoadPiece> pieces;
    if (ResultCode code = ReadElfParts(stream.get(), ElfImagePlacement::LoadAddresses, info.facts,
                                       parts, StopFlag(), detail, &pieces))
        return code;
    // The parts are moved into the merged image and must not be used after this; the pieces are
    // kept apart because the ranges and the address comparison still need them.
    const MemoryImage image = MergeElfParts(std::move(parts), info.facts);
    info.atRunAddresses = MergedImageAtRun(info.facts);
    // The size is set here on every successful read, which ElfInfoText relies on when it
    // dereferences it without a test. Bytes from 0x1000 to 0x10FF give size 0x100 and end 0x1100.
    info.atLoadAddresses = {image.end() - image.lowest(), image.end()};
    info.loadRanges = LoadRangesOf(image, pieces);
    info.addressesDiffer = AddressesDiffer(pieces);
    return CONV_OK;
}

// Labels are padded to 17 columns so that the values line up; a longer label needs a wider field
// in all of these lines.
std::string ElfInfoText(const std::string& path, const ElfInfo& info) {
    const ElfFileFacts& facts = info.facts;
    std::string text = path + ": ELF/AXF\n";
    text += Format("%-17s%s\n", "Class:", ClassName(facts.fileClass).c_str());
    text += Format("%-17s%s\n", "Byte order:", facts.bigEndian ? "big endian" : "little endian");
    text += Format("%-17s%s (%u)\n", "Machine:", MachineName(facts.machine).c_str(), facts.machine);
    text += Format("%-17s0x%llX bytes from 0x%08llX (elf2bin --all-in-one --load-address)\n",
                   "Load image:", (unsigned long long)*info.atLoadAddresses.size,
                   (unsigned long long)(info.loadRanges.empty() ? 0 : info.loadRanges[0].address));
    text += "  Load range               Size        Sections\n";
    for (const LoadRange& range : info.loadRanges) {
        std::string names;
        for (const std::string& name : range.sections)
            names += (names.empty() ? "" : " ") + name;
        // The second address is the last byte, not the end: 0x100 bytes at 0x1000 print as
        // 0x00001000-0x000010FF. Eight digits are a minimum, so larger 64-bit addresses print in
        // full and push the columns to the right.
        text += Format("  0x%08llX-0x%08llX  0x%08llX  %s\n", (unsigned long long)range.address,
                       (unsigned long long)(range.address + range.size - 1),
                       (unsigned long long)range.size, names.c_str());
    }
    text += Format("%-17s%zu\n", "Program headers:", facts.headers.size());
    if (!facts.headers.empty())
        text += "  #  Type          Offset      Run addr    Load addr   File size   Mem size    "
                "Flags\n";
    for (size_t i = 0; i < facts.headers.size(); ++i) {
        const ElfProgramHeader& h = facts.headers[i];
        text += Format("%3zu  %-12s  0x%08" PRIX64 "  0x%08" PRIX64 "  0x%08" PRIX64
                       "  0x%08" PRIX64 "  0x%08" PRIX64 "  %s\n",
                       i, TypeName(h.type, facts.machine).c_str(), h.offset, h.vaddr, h.paddr,
                       h.filesz, h.memsz, FlagsText(h.flags).c_str());
    }
    for (const std::string& remark : Remarks(info))
        text += remark + "\n";
    return text;
}

// Addresses and sizes go out as numbers, not as the hex text of the other report. Types and
// machines carry both number and name, so a script can match on the number where the name is only
// a fallback. Arrays are written even when empty, and each Begin call needs its End.
std::string ElfInfoJson(const std::string& path, const ElfInfo& info) {
    const ElfFileFacts& facts = info.facts;
    JsonWriter json;
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("format").String("elf");
    json.Key("class").String(ClassName(facts.fileClass));
    json.Key("byteOrder").String(facts.bigEndian ? "big" : "little");
    json.Key("machine").Number(facts.machine);
    json.Key("machineName").String(MachineName(facts.machine));
    json.Key("programHeaders").BeginArray();
    for (const ElfProgramHeader& h : facts.headers) {
        json.BeginObject();
        json.Key("type").Number(h.type);
        json.Key("typeName").String(TypeName(h.type, facts.machine));
        json.Key("offset").Number(h.offset);
        json.Key("runAddress").Number(h.vaddr);
        json.Key("loadAddress").Number(h.paddr);
        json.Key("fileSize").Number(h.filesz);
        json.Key("memorySize").Number(h.memsz);
        json.Key("flags").Number(h.flags);
        json.EndObject();
    }
    json.EndArray();
    json.Key("loadRanges").BeginArray();
    for (const LoadRange& range : info.loadRanges) {
        json.BeginObject();
        json.Key("address").Number(range.address);
        json.Key("size").Number(range.size);
        json.Key("sections").BeginArray();
        for (const std::string& name : range.sections)
            json.String(name);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    // Both placements are written even when they are equal, so a script finds the two keys in
    // every report.
    json.Key("allInOne").BeginObject();
    MergedImageJson(json, "runAddresses", info.atRunAddresses);
    MergedImageJson(json, "loadAddresses", info.atLoadAddresses);
    json.EndObject();
    json.Key("remarks").BeginArray();
    for (const std::string& remark : Remarks(info))
        json.String(remark);
    json.EndArray();
    json.EndObject();
    return json.text() + "\n";
}
