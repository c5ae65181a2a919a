// The ELF image reader (32- and 64-bit files, either byte order, with or without section
// headers) on arbitrary bytes, at run and at load addresses: never crashes, gives only its
// documented results, and at load addresses every piece is bytes the file holds, placed where
// the image holds them, with nothing beyond them.
#include "formats/elf/elf_image.h"
#include "fuzz_input.h"

#include <vector>

using fuzzinput::Check;

namespace {

bool Documented(ResultCode code) {
    return code == CONV_OK || code == CONV_ERR_ELF_INVALID || code == CONV_ERR_NO_SEGMENT ||
           code == CONV_ERR_ADDRESS_4G || code == CONV_ERR_TOO_MANY_SEGMENTS ||
           code == CONV_ERR_READ_SOURCE;
}

void Read(const uint8_t* data, size_t size, ElfImagePlacement placement) {
    fuzzinput::MemoryFile file(data, size);
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    std::vector<ElfLoadPiece> pieces;
    ResultDetail detail;
    const ResultCode code =
        ReadElfParts(file.get(), placement, facts, parts, fuzzinput::kNoStop, &detail, &pieces);
    Check(Documented(code), "ReadElfParts gave an undocumented result");
    if (code != CONV_OK) {
        Check(code == CONV_ERR_READ_SOURCE || !detail.reason.empty(), "a refusal without a reason");
        return;
    }
    Check(!parts.empty(), "success without a part");
    if (placement != ElfImagePlacement::LoadAddresses)
        return;
    const MemoryImage image = MergeElfParts(std::move(parts), facts);
    uint64_t held = 0;
    for (const ElfLoadPiece& piece : pieces) {
        Check(piece.offset <= size && piece.size <= size - piece.offset,
              "a piece of bytes the file does not hold");
        Check(image.Covers({piece.address, piece.address + piece.size}),
              "a piece the image does not hold");
        held += piece.size;
    }
    Check(image.byteCount() <= held, "bytes in the image outside every piece");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(data, size, ElfImagePlacement::RunAddresses);
    Read(data, size, ElfImagePlacement::LoadAddresses);
    return 0;
}
