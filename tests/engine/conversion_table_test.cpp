// The conversion table as the windows and morvane-cli show it: every row's texts and stream
// modes, once. The other suites read the table instead of retyping it.
#include "core/conversion_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts are std::string, so the comparisons below look at characters even where the table
// holds a C string.
struct Row {
    Conversion conversion;
    std::string name, sourceMode, destMode;
    bool engineOpensFiles;
    std::string extension, identicalError, overwriteQuestion, successText;
};

// Shared by the three conversions that write a BIN file; the two that write HEX use the other
// question.
const std::string kBinOverwrite =
    "The specified BIN file already exists. Do you want to overwrite it?";
const std::string kHexOverwrite =
    "The specified HEX file already exists. Do you want to overwrite it?";

// The texts are compared exactly, odd spellings included, so a change of wording in the table
// needs the same change here. Only the two ELF conversions have engineOpensFiles set, and HEX
// destinations use mode "w" where BIN ones use "wb".
const Row kRows[] = {
    {Conversion::Hex2Bin, "hex2bin", "r", "wb", false, ".bin",
     "Error: The specified paths for HEX file and BIN file are identical.", kBinOverwrite,
     "Converted HEX to BIN successfully."},
    {Conversion::Bin2Hex, "bin2hex", "rb", "w", false, ".hex",
     "Error: The specified paths for BIN file and HEX file are identical.", kHexOverwrite,
     "Converted BIN to HEX successfully."},
    {Conversion::Elf2Bin, "elf2bin", "rb", "wb", true, ".bin",
     "Error: The specified paths for ELF/AXF file and BIN file are identical.", kBinOverwrite,
     "Converted ELF/AXF to BIN successfully."},
    {Conversion::Elf2Hex, "elf2hex", "rb", "w", true, ".hex",
     "Error: The specified paths for ELF/AXF file and HEX file are identical.", kHexOverwrite,
     "Converted ELF/AXF to HEX successfully."},
    {Conversion::Swap, "swap", "rb", "wb", false, ".bin",
     "Error: The specified paths for the src BIN file and ds BIN file are identical.",
     kBinOverwrite, "Swapped endiness successfully."},
};

TEST(ConversionTable, HoldsEachConversionsTextsAndModes) {
    // A conversion added to the table fails here until it gets a row above; without the count it
    // would go unchecked.
    ASSERT_EQ(std::size(kRows), kConversions.size());
    for (const Row& expected : kRows) {
        const ConversionRow& row = RowOf(expected.conversion);
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(row.name, expected.name);
        // Compares addresses: the lookup by name has to return the table's own entry, the same one
        // RowOf refers to.
        EXPECT_EQ(FindConversion(expected.name), &row);
        EXPECT_EQ(row.sourceMode, expected.sourceMode);
        EXPECT_EQ(row.destMode, expected.destMode);
        EXPECT_EQ(row.engineOpensFiles, expected.engineOpensFiles);
        EXPECT_EQ(row.extension, expected.extension);
        EXPECT_EQ(row.identicalError, expected.identicalError);
        EXPECT_EQ(row.overwriteQuestion, expected.overwriteQuestion);
        EXPECT_EQ(row.successText, expected.successText);
    }
    // A name outside the table gives null, so callers have to test the result.
    EXPECT_EQ(FindConversion("info"), nullptr);
}

} // namespace
