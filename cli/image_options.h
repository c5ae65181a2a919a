// The options of the image commands (convert, merge): inputs with their addresses, output
// format, crop, fill, record layout, start address, overlap policy and checksums.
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

struct ImageInput {
    std::string path;
    std::optional<uint32_t> address; // IN@ADDR: where a BIN input starts
};

// --checksum ALGO:START-END@ADDR[:le|:be]
struct ChecksumRequest {
    std::string text; // as given, for messages
    ChecksumKind kind = ChecksumKind::Crc32;
    AddressSpan range;
    uint32_t address = 0;
    bool bigEndian = false;
};

struct ImageOptions {
    std::vector<ImageInput> inputs;
    std::string output;
    std::optional<ImageFormat> to;
    std::optional<uint32_t> base; // --base: where BIN inputs without @ADDR start
    std::optional<AddressSpan> crop;
    std::optional<uint8_t> fill;
    std::optional<AddressSpan> fillRange;
    std::optional<unsigned> recordLength;
    unsigned srecAddressBytes = 0; // 0: from the highest address
    std::optional<uint32_t> startAddress;
    bool noStartAddress = false;
    OverlapPolicy overlap = OverlapPolicy::Error;
    std::vector<ChecksumRequest> checksums;
    // --max-bin-size: the longest BIN output, from its lowest to its highest address.
    uint64_t maxBinSize = MAX_IMAGE_BIN_SIZE;
};

// How an option of the image commands is given.
enum class ImageOptionKind { None, Flag, Valued };

// Whether `name` is an image option of convert (`merge` false) or merge, and whether it takes a
// value.
ImageOptionKind ImageOptionOf(std::string_view name, bool merge);

// Applies the option `name` with `value` to `options`; gives the reason when the value is wrong.
std::optional<std::string> ApplyImageOption(std::string_view name, std::string_view value,
                                            ImageOptions& options);

// An operand IN or IN@ADDR (the address after the last '@' when it reads as one).
ImageInput ParseImageInput(std::string_view operand);

// Checks that need all options, each against the output's format: a fill range without a fill
// byte, a record length out of range for the format, an option the format has no use for. Gives
// the reason of a refusal, with the valid range.
std::optional<std::string> CheckImageOptions(const ImageOptions& options);

// The output's format: --to, or else OUT's extension. Known once CheckImageOptions has passed.
ImageFormat OutputFormatOf(const ImageOptions& options);

// The format of `path` by its extension (.bin, .hex/.ihx, .s19/.s28/.s37/.srec/.mot), if known.
std::optional<ImageFormat> FormatOfExtension(const std::string& path);

// START-END (END exclusive) or START+LENGTH, with the strict address forms.
std::optional<AddressSpan> ParseAddressSpan(std::string_view text);

// The option help of convert and merge.
extern const char* const IMAGE_OPTION_HELP;
