#include "formats/elf/elf_image.h"

#include "formats/elf/elf_definitions.h"
#include <cinttypes>
#include <map>
#include <numeric>

namespace {

std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

ResultCode ReadBytes(FILE* source, uint64_t offset, uint64_t size, uint64_t address,
                     MemoryImage& part, const std::atomic<bool>& stop, ResultDetail* detail) {
    // The sum wraps in 64 bits when the range passes the top: address 0xFFFFFFFFFFFFFFF0 with size
    // 0x20 gives 0x10, which is below the address. A range ending exactly at the top wraps to 0
    // and is refused too.
    if (address + size < address)
        return Refused(CONV_ERR_ADDRESS_4G, detail, {.reason = "bytes run past the end of memory"});
    ImageRange range{address, {}};
    // An offset above INT64_MAX would turn negative as off_t. Seeking past the end of a file
    // succeeds, so a bad offset below that limit shows up only as a short read in the loop.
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
        // fread returns a short count both for an I/O error and for the end of the file; ferror
        // tells them apart, so only a truncated file is called invalid.
        if (got < wanted)
            return std::ferror(source) ? CONV_ERR_READ_SOURCE
                                       : Refused(CONV_ERR_ELF_INVALID, detail,
                                                 {.reason = Format("bytes at offset 0x%" PRIX64
                                                                   " run past the end of the file",
                                                                   offset)});
        left -= got;
    }
    // The part receives the bytes only once the whole range has been read, so a stop or a failure
    // adds nothing from this range.
    part.Write(std::move(range), OverlapPolicy::Last);
    return CONV_OK;
}

// An SHT_NULL header is unused whatever its flags say.
bool HoldsBytes(const ElfSectionHeader& section) {
    return (section.flags & SHF_ALLOC) != 0 && section.type != SHT_NULL &&
           section.type != SHT_NOBITS && section.size != 0;
}

// Cuts the file bytes [from, to) out of every piece: what is left before and after them stays,
// at the addresses it had.
void CutFileRange(std::vector<ElfLoadPiece>& pieces, uint64_t from, uint64_t to) {
    std::vector<ElfLoadPiece> kept;
    for (const ElfLoadPiece& piece : pieces) {
        const uint64_t end = piece.offset + piece.size;
        if (to <= piece.offset || end <= from || from >= to) {
            kept.push_back(piece);
            continue;
        }
        if (piece.offset < from) {
            ElfLoadPiece before = piece;
            before.size = from - piece.offset;
            kept.push_back(before);
        }
        if (to < end) {
            ElfLoadPiece after = piece;
            after.offset = to;
            after.address += to - piece.offset;
            after.runAddress += to - piece.offset;
            after.size = end - to;
            kept.push_back(after);
        }
    }
    pieces = std::move(kept);
}

// The ELF header and the program-header table describe the file and are never loaded bytes,
// also where a segment's file bytes hold them.
void CutElfHeaders(std::vector<ElfLoadPiece>& pieces, const ElfFileFacts& facts) {
    CutFileRange(pieces, 0, facts.is64() ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr));
    const uint64_t tableSize = uint64_t{facts.phentsize} * facts.headers.size();
    if (facts.phoff <= UINT64_MAX - tableSize)
        CutFileRange(pieces, facts.phoff, facts.phoff + tableSize);
}

// Whether the section's bytes lie inside the loadable header's file bytes. Its address is not
// asked: other toolchains than GNU ld give stored data the address it runs at.
bool InSegmentFile(const ElfSectionHeader& section, const ElfProgramHeader& header) {
    // The order of the tests keeps the unsigned subtractions from wrapping, and no offset is added
    // to a size, which could overflow. With a header at offset 0x1000 and filesz 0x200, a section
    // at 0x1100 may be at most 0x100 bytes long.
    return header.type == PT_LOAD && section.offset >= header.offset &&
           section.offset - header.offset <= header.filesz &&
           section.size <= header.filesz - (section.offset - header.offset);
}

ResultCode ReadPieces(FILE* source, const std::vector<ElfLoadPiece>& pieces, size_t headers,
                      std::vector<MemoryImage>& parts, const std::atomic<bool>& stop,
                      ResultDetail* detail) {
    // Maps a program header to the index of its part, -1 while it has none. Indexes are kept
    // because growing `parts` can move its elements. Each piece's header must be below `headers`.
    std::vector<int> partOfHeader(headers, -1);
    for (const ElfLoadPiece& piece : pieces) {
        int* shared =
            piece.header >= 0 ? &partOfHeader[static_cast<size_t>(piece.header)] : nullptr;
        // A piece outside the program headers opens a part of its own each time; pieces of one
        // header share the part that its first piece opened.
        if (!shared || *shared < 0) {
            if (shared)
                *shared = static_cast<int>(parts.size());
            parts.emplace_back();
        }
        MemoryImage& part = shared ? parts[static_cast<size_t>(*shared)] : parts.back();
        if (ResultCode code =
                ReadBytes(source, piece.offset, piece.size, piece.address, part, stop, detail))
            return code;
    }
    return CONV_OK;
}

} // namespace

ResultCode ElfLoadPieces(FILE* source, const ElfFileFacts& facts, std::vector<ElfLoadPiece>& pieces,
                         ResultDetail* detail) {
    pieces.clear();
    std::vector<ElfSectionHeader> sections;
    if (ElfReadSections(source, facts, sections) != CONV_OK)
        return Refused(CONV_ERR_ELF_INVALID, detail, {.reason = "bad section-header table"});
    const bool paddrUsed = ElfLoadAddressesUsed(facts);
    const std::vector<std::string> names = ElfSectionNames(source, facts, sections);
    for (size_t s = 0; s < sections.size(); ++s) {
        const ElfSectionHeader& section = sections[s];
        if (!HoldsBytes(section))
            continue;
        ElfLoadPiece& piece = pieces.emplace_back(
            ElfLoadPiece{section.addr, section.offset, section.size, -1, names[s], section.addr});
        for (size_t h = 0; h < facts.headers.size(); ++h) {
            const ElfProgramHeader& header = facts.headers[h];
            if (InSegmentFile(section, header)) {
                piece.address =
                    ElfLoadAddress(header, paddrUsed) + (section.offset - header.offset);
                piece.header = static_cast<int>(h);
                break;
            }
        }
    }
    // A file without sections that hold bytes gives its loadable headers' file bytes.
    const bool fromSections = !pieces.empty();
    for (size_t h = 0; !fromSections && h < facts.headers.size(); ++h) {
        const ElfProgramHeader& header = facts.headers[h];
        if (header.type == PT_LOAD && header.filesz != 0)
            pieces.push_back({ElfLoadAddress(header, paddrUsed), header.offset, header.filesz,
                              static_cast<int>(h), "", header.vaddr});
    }
    CutElfHeaders(pieces, facts);
    return CONV_OK;
}

ResultCode ReadElfParts(FILE* source, ElfImagePlacement placement, ElfFileFacts& facts,
                        std::vector<MemoryImage>& parts, const std::atomic<bool>& stop,
                        ResultDetail* detail, std::vector<ElfLoadPiece>* pieces) {
    parts.clear();
    if (ResultCode code = ElfReadFacts(source, facts, ELF_MAX_PROGRAM_HEADERS, detail))
        return code;
    std::vector<ElfLoadPiece> own;
    std::vector<ElfLoadPiece>& layout = pieces ? *pieces : own;
    layout.clear();
    if (placement == ElfImagePlacement::RunAddresses)
        layout = ElfRunPieces(facts);
    else if (!facts.headers.empty()) { // an object file's sections have no load address yet
        if (ResultCode code = ElfLoadPieces(source, facts, layout, detail))
            return code;
    }
    if (ResultCode code = ReadPieces(source, layout, facts.headers.size(), parts, stop, detail))
        return code;
    if (parts.empty())
        return Refused(CONV_ERR_NO_SEGMENT, detail, {.reason = NoSegmentReason(facts)});
    return CONV_OK;
}

bool ElfLoadAddressesUsed(const ElfFileFacts& facts) {
    for (const ElfProgramHeader& header : facts.headers) {
        // The file size is not asked, so a loadable header that stores no bytes also counts.
        if (header.type == PT_LOAD && header.paddr != 0)
            return true;
    }
    return false;
}

MemoryImage MergeElfParts(std::vector<MemoryImage>&& parts, const ElfFileFacts& facts) {
    // Each range of a part is a piece of that part, its bytes found by address.
    std::vector<ElfLoadPiece> pieces;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (const ImageRange& range : parts[p].ranges())
            pieces.push_back({range.address, range.address, range.bytes.size(), static_cast<int>(p),
                              "", range.address});
    }
    const ElfPlacement placement = PlaceElfPieces(pieces, ElfMergeOrder::Header);
    std::vector<uint64_t> kept(parts.size(), 0);
    for (const ElfLoadPiece& piece : placement.pieces)
        kept[static_cast<size_t>(piece.header)] += piece.size;
    MemoryImage image;
    // A part that keeps every byte is moved in whole; of the others, what they keep is copied.
    for (size_t p = 0; p < parts.size(); ++p) {
        if (kept[p] == parts[p].byteCount())
            image.Merge(std::move(parts[p]), OverlapPolicy::Last);
    }
    for (const ElfLoadPiece& piece : placement.pieces) {
        const MemoryImage& part = parts[static_cast<size_t>(piece.header)];
        uint64_t address = piece.address;
        part.Visit({piece.address, piece.address + piece.size},
                   [&](const uint8_t* data, size_t size) {
                       image.Write(address, data, size, OverlapPolicy::Last);
                       address += size;
                   });
    }
    parts.clear();
    image.start = facts.entry;
    return image;
}

uint64_t ElfLoadAddress(const ElfProgramHeader& header, bool loadAddressesUsed) {
    return loadAddressesUsed && header.type == PT_LOAD ? header.paddr : header.vaddr;
}

std::vector<ElfLoadPiece> ElfRunPieces(const ElfFileFacts& facts) {
    std::vector<ElfLoadPiece> pieces;
    for (size_t h = 0; h < facts.headers.size(); ++h) {
        const ElfProgramHeader& header = facts.headers[h];
        pieces.push_back(
            {header.vaddr, header.offset, header.filesz, static_cast<int>(h), "", header.vaddr});
    }
    return pieces;
}

std::vector<size_t> ElfAddressOrder(const std::vector<uint64_t>& addresses) {
    std::vector<size_t> order(addresses.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (size_t p = 0; p + 1 < order.size(); ++p) {
        for (size_t j = p + 1; j < order.size(); ++j) {
            if (addresses[order[p]] > addresses[order[j]])
                std::swap(order[p], order[j]);
        }
    }
    return order;
}

ElfPlacement PlaceElfPieces(const std::vector<ElfLoadPiece>& pieces, ElfMergeOrder order) {
    ElfPlacement placement;
    std::vector<size_t> sequence(pieces.size());
    std::iota(sequence.begin(), sequence.end(), size_t{0});
    if (order == ElfMergeOrder::Address) {
        std::vector<uint64_t> addresses;
        for (const ElfLoadPiece& piece : pieces)
            addresses.push_back(piece.address);
        sequence = ElfAddressOrder(addresses);
    }
    // What the image holds, by address; a new piece cuts what it covers out of the ones before.
    std::map<uint64_t, ElfLoadPiece> held;
    for (size_t i : sequence) {
        const ElfLoadPiece& piece = pieces[i];
        if (piece.size == 0)
            continue;
        placement.order.push_back(piece);
        const uint64_t end = piece.address + piece.size;
        auto at = held.lower_bound(piece.address);
        if (at != held.begin()) {
            auto before = std::prev(at);
            const uint64_t beforeEnd = before->second.address + before->second.size;
            if (beforeEnd > piece.address) {
                before->second.size = piece.address - before->second.address;
                if (beforeEnd > end) {
                    ElfLoadPiece tail = before->second;
                    tail.offset += end - tail.address;
                    tail.address = end;
                    tail.size = beforeEnd - end;
                    held.emplace(end, tail);
                }
            }
        }
        while (at != held.end() && at->first < end) {
            ElfLoadPiece rest = at->second;
            at = held.erase(at);
            if (rest.address + rest.size > end) {
                rest.offset += end - rest.address;
                rest.size -= end - rest.address;
                rest.address = end;
                held.emplace(end, rest);
                break;
            }
        }
        held.emplace(piece.address, piece);
        placement.end = std::max(placement.end, end);
    }
    for (auto& [address, piece] : held) {
        if (piece.size > 0)
            placement.pieces.push_back(piece);
    }
    if (placement.pieces.empty())
        return {};
    placement.start = placement.pieces.front().address;
    // The window's image starts at the lowest address of any header.
    if (order == ElfMergeOrder::Address && !sequence.empty())
        placement.start = std::min(placement.start, pieces[sequence.front()].address);
    return placement;
}
