// UF2 files as memory images: 512-byte blocks, each with its flash address, up to 476 data bytes
// and, where the family flag is set, the family ID of the chip the block is for.
// The reader and the writer poll the stop flag they are given and give CONV_ERR_STOPPED once it
// is raised.
#pragma once

#include "core/result_detail.h"
#include "formats/repeated_bytes.h"
#include "memory/memory_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

constexpr unsigned UF2_BLOCK_SIZE = 512, UF2_DEFAULT_PAYLOAD = 256, UF2_MAX_PAYLOAD = 476;

// Whether `start` (the first bytes of a file) begins with a UF2 block's two start magics.
bool LooksLikeUf2(const uint8_t* start, size_t size);

struct Uf2Layout {                  // what the reader saw, for info
    std::vector<uint32_t> families; // family IDs in order of first appearance (empty: no family)
    uint64_t blocks = 0;            // blocks in the file
    uint64_t skipped = 0; // blocks skipped: "not main flash", or another family than asked
    unsigned payload = 0; // data bytes per block when every read block has the same, else 0
};

// Reads every 512-byte block of `source` ("rb") into `image`. `family`, when given, keeps only the
// blocks of that family. What the reader does not understand it refuses: a size that is not whole
// blocks, a wrong magic, a payload of 0 or more than 476 bytes, flags it does not know, a file
// container block, blocks of several families when none is asked for, a family asked for that the
// file lacks, block numbers or totals that disagree, missing blocks, data past 0xFFFFFFFF, data
// given twice with different values and an empty file. "Not main flash" blocks are skipped; the
// numbering is checked over the blocks of the family read, those skipped among them.
// Errors give CONV_ERR_UF2_INVALID (or CONV_ERR_READ_SOURCE, CONV_ERR_STOPPED) with detail->reason
// starting "block N: " (counted from 0) or naming the whole file.
ResultCode ReadUf2Image(FILE* source, MemoryImage& image, std::optional<uint32_t> family,
                        const std::atomic<bool>& stop, ResultDetail* detail = nullptr,
                        Uf2Layout* layout = nullptr, const RepeatedBytes& repeated = {});

struct Uf2ImageOptions {
    unsigned payload = UF2_DEFAULT_PAYLOAD; // data bytes per block, 1 to 476
    std::optional<uint32_t> family;         // sets the family-ID flag and field
};

// Writes the image as UF2 blocks. Blocks hold only bytes the image holds and never cross a
// payload-aligned boundary (so a whole, aligned image gives whole aligned blocks, as the RP2040
// boot ROM needs); unused payload bytes are 0. Block numbers count from 0, every block has the
// total; an empty image gives an empty file. A payload out of range gives CONV_ERR_BAD_PARAM,
// data past 0xFFFFFFFF CONV_ERR_ADDRESS_4G.
ResultCode WriteUf2Image(const MemoryImage& image, FILE* dest, const Uf2ImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail = nullptr);

// The exact size WriteUf2Image writes for `image`: 512 bytes a block.
uint64_t Uf2OutputSize(const MemoryImage& image, unsigned payload);
