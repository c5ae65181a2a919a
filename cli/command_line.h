// The command line of morvane-cli: commands, options, help and usage texts.
#pragma once

#include "core/conversion_table.h"
#include "image/recipe_words.h"

#include <cstdint>
#include <optional>
#include <string>

enum class CommandKind {
    Hex2Bin,
    Bin2Hex,
    Elf2Bin,
    Elf2Hex,
    Swap,
    Info,
    Convert,
    Merge,
    Compare,
    Build
};

// The Multiple / All In One choice of the ELF/AXF conversions; Unset lets a file with a single
// program header through and stops one with several.
enum class SegmentChoice { Unset, Multiple, AllInOne };

struct Invocation {
    CommandKind kind = CommandKind::Info;
    const ConversionRow* conversion = nullptr; // the row named by the command; null for info
    std::string source;                        // build: the recipe file
    std::string dest;  // empty for info; build: the -o OUT that replaces the recipe's output
    uint32_t base = 0; // bin2hex: the ADDR of --base
    bool baseGiven = false;
    SegmentChoice choice = SegmentChoice::Unset;
    bool loadAddress = false;
    bool nameByAddress = false; // elf2bin --multiple: DST-0xADDRESS.bin
    bool json = false;
    bool quiet = false;
    std::optional<ImageFormat> from; // --from: what the inputs are, else told by their content
    ImageRecipe image;               // convert and merge; compare: the two inputs and --base
};

struct CommandLine {
    enum class Action { Run, PrintHelp, PrintVersion, WrongUsage };
    Action action = Action::WrongUsage;
    Invocation invocation;
    // PrintHelp: the help for standard output; WrongUsage: the reason and the usage line for
    // standard error, each line ending in a line feed.
    std::string text;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage line of a command, "usage: morvane-cli COMMAND ..." and a line feed.
std::string UsageLine(CommandKind kind);
