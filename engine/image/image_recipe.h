// What an image is built from and written as: the inputs with their addresses, then what is done
// to the merged image (overlap policy, byte edits, crop, fill, lengths, checksums, start address)
// and the output's format and record layout. morvane-cli's convert and merge fill one from their
// options.
#pragma once

#include "core/limits.h"
#include "formats/format_table.h"
#include "image/checksums.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImageInput {
    std::string path;
    std::optional<uint32_t> address = std::nullopt;   // IN@ADDR: where a BIN input starts
    std::optional<ImageFormat> format = std::nullopt; // --from; else told by the content
};

// A checksum of `range` stored at `address`: --checksum ALGO:START-END@ADDR[:le|:be]. The sums
// read their words in the stored value's byte order.
struct ChecksumRequest {
    std::string text; // as given, for messages
    ChecksumKind kind = ChecksumKind::Crc32;
    AddressSpan range;
    uint32_t address = 0;
    bool bigEndian = false;
    CrcParameters crc{}; // the parameters of kind Crc (--checksum crc:width=...)
};

// The bytes a checksum takes where it is stored.
unsigned StoredWidth(const ChecksumRequest& request);
// The checksum a request computes, fed nothing yet.
Checksum ChecksumOf(const ChecksumRequest& request);
// ALGO as --checksum takes it: a catalogue name, or crc: with every parameter.
std::string ChecksumWord(const ChecksumRequest& request);

// The length of `range` stored at `address` in `size` bytes: --length RANGE@ADDR[:SIZE][:le|:be].
struct LengthRequest {
    std::string text; // as given, for messages
    AddressSpan range;
    uint32_t address = 0;
    unsigned size = 4;
    bool bigEndian = false;
};

// Bytes stored over the merged inputs, before the crop: --set ADDR=HEXBYTES, and Morvane Image's
// byte edits. A later edit wins over an earlier one.
struct ByteEdit {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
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
    unsigned srecAddressBytes = 0;     // 0: from the highest address
    std::optional<uint32_t> uf2Family; // the UF2 family read from the inputs and written
    std::optional<uint32_t> startAddress;
    bool noStartAddress = false;
    OverlapPolicy overlap = OverlapPolicy::Error;
    std::vector<ChecksumRequest> checksums;
    std::vector<LengthRequest> lengths; // stored before the checksums, which may cover them
    std::vector<ByteEdit> edits;
    // The longest BIN output, from its lowest to its highest address (--max-bin-size).
    uint64_t maxBinSize = MAX_IMAGE_SIZE;
};

// The output format of `recipe`: `to`, else the output's extension when it names a format that
// can be written, else BIN.
const FormatRow& OutputFormat(const ImageRecipe& recipe);

// What every input's reader is told: the recipe's base and UF2 family.
FormatReadOptions ReadOptions(const ImageRecipe& recipe);

// What the writer of the recipe's output is told: the record length (else the format's
// default), the S-record width (else what the output's extension says), the UF2 family.
FormatWriteOptions WriteOptions(const ImageRecipe& recipe);
