// What an image is built from and written as: the inputs with their addresses, then what is done
// to the merged image (overlap policy, byte edits, crop, exclude, fill, swap, lengths, checksums,
// start address) and the output's format and record layout. morvane-cli's convert and merge fill
// one from their options.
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
    // IN@+OFFSET, IN@-OFFSET: how far every address read moves (two's complement), whatever the
    // format; a BIN input without @ADDR is read at --base, else 0. Never given with `address`.
    std::optional<int64_t> offset = std::nullopt;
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
    std::optional<ImageFormat> to;    // the output format; else told by the output's extension
    std::optional<uint32_t> base;     // where BIN inputs without @ADDR start
    std::vector<AddressSpan> crop;    // --crop: the bytes kept are inside one of them
    std::vector<AddressSpan> exclude; // --exclude: cut out after the crop
    std::optional<uint8_t> fill;
    std::optional<AddressSpan> fillRange;
    std::optional<unsigned> recordLength;
    unsigned srecAddressBytes = 0;     // 0: from the highest address
    std::optional<uint32_t> uf2Family; // the UF2 family read from the inputs and written
    std::optional<uint32_t> startAddress;
    bool noStartAddress = false;
    OverlapPolicy overlap = OverlapPolicy::Error;
    std::vector<ChecksumRequest> checksums;
    unsigned swap = 0; // --swap 2|4|8: the unit whose bytes are reversed after the fill; 0: none
    std::vector<LengthRequest> lengths; // stored before the checksums, which may cover them
    std::vector<ByteEdit> edits;
    // The longest BIN output, from its lowest to its highest address (--max-bin-size).
    uint64_t maxBinSize = MAX_IMAGE_SIZE;
    // C arrays and Verilog memories: --word-width (bits) and --byte-order.
    std::optional<unsigned> wordBits;
    std::optional<bool> bigEndian;
    // C arrays: --c-name and --c-const.
    std::optional<std::string> cName;
    bool cConst = false;
    // DfuSe: --dfu-vendor, --dfu-product and --dfu-device.
    std::optional<uint16_t> dfuVendor, dfuProduct, dfuDevice;
    // Record formatting of text outputs; each unset keeps the format's own.
    std::optional<LineEnding> lineEnding;       // --line-ending lf|crlf
    std::optional<HexAddressing> hexAddressing; // --hex-address segment|linear
    bool hexWordAddresses = false;              // HEX inputs and output count 16-bit words
    std::optional<std::string> srecHeader;      // --srec-header TEXT
    std::optional<bool> srecCount;              // --srec-count, --no-srec-count
    // --split: one BIN output per range of data, named by its first address, ranges closer
    // than splitGap (--split-gap) sharing a file with their gap filled.
    bool split = false;
    uint64_t splitGap = uint64_t{64} << 10;
};

// The output format of `recipe`: `to`, else the output's extension when it names a format that
// can be written, else BIN.
const FormatRow& OutputFormat(const ImageRecipe& recipe);

// What every input's reader is told: the recipe's base and UF2 family, and its overlap policy for
// bytes an input gives twice.
FormatReadOptions ReadOptions(const ImageRecipe& recipe);

// What the writer of the recipe's output is told: the record length (else the format's
// default), the S-record width (else what the output's extension says), the UF2 family, the
// words, the C array's name and the DfuSe IDs.
FormatWriteOptions WriteOptions(const ImageRecipe& recipe);
