// What an image is built from and written as: the inputs with their addresses, then what is done
// to the merged image (overlap policy, crop, fill, checksums, start address) and the output's
// format and record layout. morvane-cli's convert and merge fill one from their options.
#pragma once

#include "formats/bin/bin_image.h"
#include "image/checksums.h"
#include "image/memory_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ImageFormat { Bin, Hex, Srec };

// What an input is read as.
enum class InputFormat { Elf, Hex, Srec, Bin };

struct ImageInput {
    std::string path;
    std::optional<uint32_t> address = std::nullopt;   // IN@ADDR: where a BIN input starts
    std::optional<InputFormat> format = std::nullopt; // --from; else told by the content
};

// A checksum of `range` stored at `address`: --checksum ALGO:START-END@ADDR[:le|:be].
struct ChecksumRequest {
    std::string text; // as given, for messages
    ChecksumKind kind = ChecksumKind::Crc32;
    AddressSpan range;
    uint32_t address = 0;
    bool bigEndian = false;
};

struct ImageRecipe {
    std::vector<ImageInput> inputs;
    std::string output;
    std::optional<ImageFormat> to; // the output format; else told by the output's extension
    std::optional<uint32_t> base;  // where BIN inputs without @ADDR start
    std::optional<AddressSpan> crop;
    std::optional<uint8_t> fill;
    std::optional<AddressSpan> fillRange;
    std::optional<unsigned> recordLength;
    unsigned srecAddressBytes = 0; // 0: from the highest address
    std::optional<uint32_t> startAddress;
    bool noStartAddress = false;
    OverlapPolicy overlap = OverlapPolicy::Error;
    std::vector<ChecksumRequest> checksums;
    // The longest BIN output, from its lowest to its highest address (--max-bin-size).
    uint64_t maxBinSize = MAX_IMAGE_BIN_SIZE;
};

// The input format named `name` ("bin", "hex", "srec", "elf", any case).
std::optional<InputFormat> InputFormatByName(std::string_view name);

// The format of `path` by its extension (.bin, .hex/.ihx, .s19/.s28/.s37/.srec/.mot), if known.
std::optional<ImageFormat> FormatOfExtension(const std::string& path);

// The output format of `recipe`: `to`, else the output's extension, else BIN.
ImageFormat OutputFormat(const ImageRecipe& recipe);

// The bytes a record holds: the recipe's record length, else 16 for HEX and 32 for S-records.
unsigned RecordLength(const ImageRecipe& recipe);
