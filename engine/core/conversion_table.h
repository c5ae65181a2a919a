// One row per conversion: what the main window's requests, the job windows, morvane-cli and the
// tests know of a conversion beyond its engine function. A new conversion is one row here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum class Conversion { Hex2Bin, Bin2Hex, Elf2Bin, Elf2Hex, Swap };

struct ConversionRow {
    Conversion conversion;
    const char* name;       // the morvane-cli command, and the tests' name for the conversion
    const char* sourceMode; // the stream mode the source is opened with: "r" reads HEX as text
    const char* destMode;   // the stream mode of each output: "w" writes HEX as text
    // The ELF/AXF conversions write several files in Multiple mode: their engines open source
    // and outputs by path, and the job only reads the source's table beforehand.
    bool engineOpensFiles;
    // The outputs' extension. Multiple mode names file N after the destination with "-N" before
    // it (OutputFileNames, output_names.h); every other conversion writes the destination alone.
    const char* extension;
    const char* identicalError;    // the destination is the source
    const char* overwriteQuestion; // the destination exists
    const char* successText;       // the job window's status line when the job has succeeded
};

namespace conversion_texts {
constexpr const char* kBinOverwrite =
    "The specified BIN file already exists. Do you want to overwrite it?";
constexpr const char* kHexOverwrite =
    "The specified HEX file already exists. Do you want to overwrite it?";
} // namespace conversion_texts

// In the order of Conversion.
inline constexpr std::array<ConversionRow, 5> kConversions = {{
    {Conversion::Hex2Bin, "hex2bin", "r", "wb", false, ".bin",
     "Error: The specified paths for HEX file and BIN file are identical.",
     conversion_texts::kBinOverwrite, "Converted HEX to BIN successfully."},
    {Conversion::Bin2Hex, "bin2hex", "rb", "w", false, ".hex",
     "Error: The specified paths for BIN file and HEX file are identical.",
     conversion_texts::kHexOverwrite, "Converted BIN to HEX successfully."},
    {Conversion::Elf2Bin, "elf2bin", "rb", "wb", true, ".bin",
     "Error: The specified paths for ELF/AXF file and BIN file are identical.",
     conversion_texts::kBinOverwrite, "Converted ELF/AXF to BIN successfully."},
    {Conversion::Elf2Hex, "elf2hex", "rb", "w", true, ".hex",
     "Error: The specified paths for ELF/AXF file and HEX file are identical.",
     conversion_texts::kHexOverwrite, "Converted ELF/AXF to HEX successfully."},
    {Conversion::Swap, "swap", "rb", "wb", false, ".bin",
     "Error: The specified paths for the src BIN file and ds BIN file are identical.",
     conversion_texts::kBinOverwrite, "Swapped endiness successfully."},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kConversions.size(); ++i) {
            if (kConversions[i].conversion != static_cast<Conversion>(i))
                return false;
        }
        return true;
    }(),
    "the rows stand in the order of Conversion");

constexpr const ConversionRow& RowOf(Conversion conversion) {
    return kConversions[static_cast<std::size_t>(conversion)];
}

// The row of a conversion named `name`, or nullptr.
constexpr const ConversionRow* FindConversion(std::string_view name) {
    for (const ConversionRow& row : kConversions) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// The base address of BIN to HEX, checked before its files.
constexpr const char* BASE_ADDRESS_NOTE = "Note: Please specify the base address for conversion.";
constexpr const char* BASE_ADDRESS_ERROR = "Error: The specified base address is invalid.";
