// The engine's format table: one row per file format, and everything a front end knows of a
// format comes from its row — its name for --from and --to, its extensions, how its content is
// recognised, its display name and file-dialog filter, its reader and writer, the options it
// takes with their ranges and defaults, and the size of what it writes. A new format is one
// folder under formats/, one enumerator and one row.
#pragma once

#include "core/result_detail.h"
#include "formats/record_style.h"
#include "formats/repeated_bytes.h"
#include "memory/memory_image.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// In the order of the table's rows.
enum class ImageFormat { Bin, Hex, Srec, Elf, Uf2, TiTxt, CArray, Vmem, Dfu };

// What a reader is told beyond its stream.
struct FormatReadOptions {
    std::optional<uint64_t> address;   // where a format without addresses of its own starts
    std::optional<uint32_t> uf2Family; // the family of a UF2 file to keep
    bool hexWordAddresses = false;     // Intel HEX addresses count 16-bit words
    RepeatedBytes repeated;            // bytes the input gives twice with different values
};

// A fact a reader found beyond the image's bytes (a UF2 file's family and block size), as
// morvane-cli info shows it.
struct FormatFact {
    std::string key;   // the JSON key, "family"
    std::string label; // the text's label, "Family:"
    std::string value; // "RP2040 (0xE48BFF56)"
};

// What a writer is told: the record layout and the format's own settings.
struct FormatWriteOptions {
    unsigned recordLength = 0;     // data bytes a record, block or line
    unsigned srecAddressBytes = 0; // 2, 3 or 4; 0 chooses from the highest address
    std::optional<uint32_t> uf2Family;
    bool writeStart = true; // a start record, where the format has one and the image a start
    // Formats of words (C arrays, Verilog memories): bytes a word, and the order of its bytes.
    unsigned wordBytes = 1;
    bool bigEndian = false;
    // A C array's name (with NAME_address and NAME_length beside it) and whether it is const.
    std::string cName = "image";
    bool cConst = false;
    // A DfuSe file's suffix: the USB IDs of the device it is for (0xFFFF: any).
    uint16_t dfuVendor = 0x0483, dfuProduct = 0xDF11, dfuDevice = 0xFFFF;
    // Record formatting of the text formats.
    std::optional<LineEnding> lineEnding; // else the format's own
    HexAddressing hexAddressing = HexAddressing::Linear;
    bool hexWordAddresses = false;
    std::string srecHeader;        // the S0 record's text
    std::optional<bool> srecCount; // the S5/S6 record: always, never, or when the count fits
};

// The options of the image commands that apply to some formats only.
enum FormatOption : unsigned {
    OPTION_RECORD_LENGTH = 1u << 0,
    OPTION_SREC_ADDRESS_BYTES = 1u << 1,
    OPTION_MAX_BIN_SIZE = 1u << 2,
    OPTION_WORD_WIDTH = 1u << 3, // --word-width and --byte-order
    OPTION_C_ARRAY = 1u << 4,    // --c-name and --c-const
    OPTION_DFU_IDS = 1u << 5,    // --dfu-vendor, --dfu-product and --dfu-device
    OPTION_LINE_ENDING = 1u << 6,
    OPTION_HEX_ADDRESS = 1u << 7,
    OPTION_HEX_WORD_ADDRESSES = 1u << 8,
    OPTION_SREC_HEADER = 1u << 9,
    OPTION_SREC_COUNT = 1u << 10,
};

// A row names what differs from these defaults: a binary format that holds its own addresses,
// read only, without records. A row without a reader is written only (C arrays): recognition,
// --from and the Open filters pass over it.
struct FormatRow {
    ImageFormat format;
    const char* name;                        // for --from and --to, and the recipe's words: "hex"
    const char* displayName;                 // "Intel HEX"
    const char* title;                       // info's first line: "Intel HEX", "Motorola S-records"
    const char* article;                     // messages: "an Intel HEX file"
    std::span<const char* const> extensions; // without the dot, lower case; the first is the usual
    bool text = false;                       // read with mode "r"
    bool holdsAddresses = true;              // false: the reader needs FormatReadOptions::address
    // Recognition from the start of the content: a binary magic at offset 0, or, for a text
    // format, whether a line is one of its records. Null for BIN, which is what nothing else is.
    bool (*startsFile)(const uint8_t* start, size_t size) = nullptr;
    bool (*isRecordLine)(std::string_view line) = nullptr;
    ResultCode (*read)(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                       const std::atomic<bool>& stop, ResultDetail* detail,
                       std::vector<FormatFact>* facts) = nullptr;
    // Null for a format read only (ELF/AXF).
    ResultCode (*write)(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                        const std::atomic<bool>& stop, ResultDetail* detail) = nullptr;
    // The size `write` gives for `image`; exactSize tells whether it is exact or about the size
    // (the data records alone).
    uint64_t (*outputSize)(const MemoryImage& image, const FormatWriteOptions& options) = nullptr;
    bool exactSize = true;
    unsigned options = 0;     // FormatOption bits that apply to this format's output
    unsigned readOptions = 0; // FormatOption bits that apply to inputs read (--from) as it
    // Records: data bytes a record (block, line), 1 up to recordMax, recordDefault unless set;
    // recordMax may depend on the S-record address width (0 when not chosen).
    // What the output's extension says of the writer's options (.s28: S2 records), given the
    // extension in lower case; null when the extensions say nothing more than the format.
    void (*extensionOptions)(std::string_view extension, FormatWriteOptions& options) = nullptr;
    unsigned recordDefault = 0;
    unsigned (*recordMax)(unsigned srecAddressBytes) = nullptr;
    // Words (OPTION_WORD_WIDTH): 8 bits up to wordBitsMax, 8 unless set.
    unsigned wordBitsMax = 0;
};

// Every row, in the order of ImageFormat.
std::span<const FormatRow> Formats();
const FormatRow& RowOf(ImageFormat format);
// The row named `name` (any case), or nullptr.
const FormatRow* FormatNamed(std::string_view name);
// The extension of `path`'s file name in lower case, without the dot; "" when it has none.
std::string ExtensionOf(const std::string& path);
// The row whose extension `path` has (any case), or nullptr.
const FormatRow* FormatOfExtension(const std::string& path);
// How a list of formats is written: "bin, hex or srec" (names, as messages list them),
// "bin|hex|srec" (a synopsis's choice), "BIN, Intel HEX or S-records" (display names).
enum class ListStyle { Names, Choice, DisplayNames };
std::string JoinFormats(const std::vector<const FormatRow*>& rows, ListStyle style);
// The formats `keep` takes, in table order, as `style` writes them.
template <class Keep> std::string FormatList(Keep keep, ListStyle style = ListStyle::Names) {
    std::vector<const FormatRow*> rows;
    for (const FormatRow& row : Formats()) {
        if (keep(row))
            rows.push_back(&row);
    }
    return JoinFormats(rows, style);
}
// The formats that can be read (--from, the Open filters); those info and --from of info read
// (all but BIN); and those that can be written.
inline bool Readable(const FormatRow& row) {
    return row.read != nullptr;
}
inline bool HoldsAddresses(const FormatRow& row) {
    return row.read && row.holdsAddresses;
}
inline bool Writable(const FormatRow& row) {
    return row.write != nullptr;
}

// A file dialog's filter of `row`: "Intel HEX (*.hex *.ihx)".
std::string FormatFilter(const FormatRow& row);
