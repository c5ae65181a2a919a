// ELF/AXF files (32-bit and 64-bit, either byte order) as memory images.
// The reader polls the stop flag it is given and gives CONV_ERR_STOPPED once it is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/elf/elf_file.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

enum class ElfImagePlacement {
    // One part per program header, whatever its type, with its file bytes at p_vaddr.
    RunAddresses,
    // The flashable image, laid out by ElfLoadPieces: one part per loadable program header that
    // holds pieces and one per section outside them.
    LoadAddresses,
};

// One piece of the load-address image: `size` bytes of the file from `offset`, at `address`.
struct ElfLoadPiece {
    uint64_t address = 0, offset = 0, size = 0;
    int header = -1;         // the loadable program header whose file bytes hold the piece, or -1
    std::string name;        // the section's name; empty for a piece taken from a program header
    uint64_t runAddress = 0; // where the piece runs: the section's or the header's own address
};

// The load-address rule, the image a programmer flashes. Every section that holds loaded bytes
// (SHF_ALLOC, not NULL, not NOBITS, size above 0) is a piece at its load address: when its file
// bytes lie inside a loadable program header's file bytes, that header's p_paddr plus the
// section's offset into them; otherwise its own address. A file without such sections gives one
// piece per loadable program header with file bytes, at p_paddr. Where every loadable header has
// p_paddr 0, the run addresses are the load addresses (objcopy's reading of such files). Nothing
// outside a piece is part of the image, and the ELF header and program-header table never are,
// also where a segment's or a section's file bytes hold them. This equals objcopy on
// GNU-linked files and also holds for AXF files whose data sections name their run address.
// Pieces are in section order. A bad section-header table gives CONV_ERR_ELF_INVALID.
ResultCode ElfLoadPieces(FILE* source, const ElfFileFacts& facts, std::vector<ElfLoadPiece>& pieces,
                         ResultDetail* detail = nullptr);

// Reads the facts and the parts of `source` ("rb"). The image's start address is e_entry. A file
// that gives no part, such as an object file without program headers, is CONV_ERR_NO_SEGMENT with
// NoSegmentReason. `pieces`, when given, receives the load-address pieces behind the parts.
ResultCode ReadElfParts(FILE* source, ElfImagePlacement placement, ElfFileFacts& facts,
                        std::vector<MemoryImage>& parts, const std::atomic<bool>& stop,
                        ResultDetail* detail = nullptr,
                        std::vector<ElfLoadPiece>* pieces = nullptr);

// Whether a loadable program header of `facts` has a load address (p_paddr) other than 0; where
// none has, the run addresses are the load addresses.
bool ElfLoadAddressesUsed(const ElfFileFacts& facts);

// Where `header`'s bytes are loaded: p_paddr for a loadable header when `loadAddressesUsed`
// (ElfLoadAddressesUsed of its file), as every loader places one; p_vaddr otherwise.
uint64_t ElfLoadAddress(const ElfProgramHeader& header, bool loadAddressesUsed);

// Every program header of `facts` in file order as a piece at its run address (p_vaddr), with
// its file bytes (p_filesz from p_offset); empty ones too.
std::vector<ElfLoadPiece> ElfRunPieces(const ElfFileFacts& facts);

// The order of ascending address: an exchange sort with a fixed order of comparisons, so that
// equal addresses may change places through an exchange with a third, (5a, 5b, 3) giving
// (3, 5b, 5a). The segment table sorts so, and the window's All In One follows it.
std::vector<size_t> ElfAddressOrder(const std::vector<uint64_t>& addresses);

// Which program header wins shared addresses in one merged image, and where the image starts.
enum class ElfMergeOrder {
    // The window's All In One: headers in ElfAddressOrder, a later one in that order winning
    // shared bytes; the image starts at the lowest address of any header, an empty one too.
    Address,
    // The memory image's: headers in file order, a later one winning shared bytes; empty
    // headers take no part.
    Header,
};

// One merged image of pieces, before any byte is read.
struct ElfPlacement {
    uint64_t start = 0, end = 0;      // the image's span; both 0 when no piece has bytes
    std::vector<ElfLoadPiece> order;  // every piece with bytes, in the merge order
    std::vector<ElfLoadPiece> pieces; // what the image holds: cut from `order`, the later piece
                                      // winning shared bytes, in address order, not overlapping
};

// The one placement of pieces (from ElfRunPieces, in file order) in one image under `order`.
ElfPlacement PlaceElfPieces(const std::vector<ElfLoadPiece>& pieces, ElfMergeOrder order);

// Merges `parts` into one image by PlaceElfPieces in ElfMergeOrder::Header, each part taken as one
// header: a later part wins shared bytes, an empty one takes no part. The start is e_entry.
MemoryImage MergeElfParts(std::vector<MemoryImage>&& parts, const ElfFileFacts& facts);
