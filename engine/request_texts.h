// The texts of the checks a conversion request makes before its job starts, shared by the main
// window and morvane-cli.
#pragma once

constexpr const char* BASE_ADDRESS_NOTE = "Note: Please specify the base address for conversion.";
constexpr const char* BASE_ADDRESS_ERROR = "Error: The specified base address is invalid.";

// A destination that is the source itself, one text per conversion.
constexpr const char* HEX2BIN_IDENTICAL =
    "Error: The specified paths for HEX file and BIN file are identical.";
constexpr const char* BIN2HEX_IDENTICAL =
    "Error: The specified paths for BIN file and HEX file are identical.";
constexpr const char* ELF2BIN_IDENTICAL =
    "Error: The specified paths for ELF/AXF file and BIN file are identical.";
constexpr const char* ELF2HEX_IDENTICAL =
    "Error: The specified paths for ELF/AXF file and HEX file are identical.";
constexpr const char* SWAP_IDENTICAL =
    "Error: The specified paths for the src BIN file and ds BIN file are identical.";
