// ELF/AXF files (32-bit and 64-bit, either byte order) as memory images.
// The reader polls the stop flag it is given and gives CONV_ERR_STOPPED once it is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/elf/elf_file.h"
#include "image/memory_image.h"

#include <cstdio>
#include <vector>

enum class ElfImagePlacement {
    // One part per program header, whatever its type, with its file bytes at p_vaddr.
    RunAddresses,
    // objcopy's image: the allocated sections that hold bytes, each at its load address (the
    // segment's p_paddr plus the section's offset into it), one part per loadable program header
    // that holds sections and one per section outside them. Without section headers, one part
    // per loadable program header with file bytes, at p_paddr. Where every loadable header has
    // p_paddr 0, the run addresses are the load addresses.
    LoadAddresses,
};

// Reads the facts and the parts of `source` ("rb"). The image's start address is e_entry.
ResultCode ReadElfParts(FILE* source, ElfImagePlacement placement, ElfFileFacts& facts,
                        std::vector<MemoryImage>& parts, const std::atomic<bool>& stop,
                        ResultDetail* detail = nullptr);

// Whether a loadable program header of `facts` has a load address (p_paddr) other than 0; where
// none has, the run addresses are the load addresses.
bool ElfLoadAddressesUsed(const ElfFileFacts& facts);

// Merges `parts` in order into one image, later parts winning shared bytes.
MemoryImage MergeElfParts(std::vector<MemoryImage>&& parts, const ElfFileFacts& facts);
