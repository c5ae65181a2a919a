#include "command_line.h"

#include "core/base_address.h"

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kProgram = "morvane-cli";

constexpr const char* kAddressForms = "write 0x and 1 to 8 hexadecimal digits (0x08000000) or a "
                                      "decimal number without a leading zero (134217728)";

enum Option : unsigned {
    kBase = 1,
    kChoice = 2,
    kLoadAddress = 4,
    kJson = 8,
    kImage = 16,
    kMerge = 32,
    kFrom = 64,
};

// The operand count of a command that takes any number of operands, at least two.
constexpr int kManyOperands = -1;

struct CommandSpec {
    const char* name;
    CommandKind kind;
    int operands;
    unsigned options;
    const char* synopsis;
    const char* summary;
    const char* details;
    const char* optionHelp; // the command's own option lines, "" when it has none
};

constexpr const char* kElfOptions =
    "  --multiple       one file per program header, named DST with -0, -1, ... before its\n"
    "                   extension (with a single header, DST itself)\n"
    "  --all-in-one     one file for all non-empty program headers\n"
    "  --load-address   place the bytes of each loadable header (PT_LOAD) at its load address\n"
    "                   and leave the other headers out: the image a programmer flashes\n";

const CommandSpec kCommands[] = {
    {"hex2bin", CommandKind::Hex2Bin, 2, 0, "SRC DST",
     "Intel HEX to a BIN image from the lowest address, 0xFF in the gaps",
     "Converts the Intel HEX file SRC into the BIN image DST. The image starts at the lowest\n"
     "address of the file's data and holds 0xFF wherever no record writes; at most 128 MiB.\n",
     ""},
    {"bin2hex", CommandKind::Bin2Hex, 2, kBase, "SRC DST --base ADDR",
     "BIN image to Intel HEX placed at ADDR",
     "Converts the BIN image SRC into the Intel HEX file DST, its first byte at ADDR.\n",
     "  --base ADDR      0x and 1 to 8 hexadecimal digits (0x08000000), or a decimal number\n"
     "                   without a leading zero (134217728); at most 0xFFFFFFFF\n"},
    {"elf2bin", CommandKind::Elf2Bin, 2, kChoice | kLoadAddress,
     "SRC DST [--multiple|--all-in-one] [--load-address]",
     "ELF/AXF to BIN: one image per program header, or one image for all",
     "Converts the program headers of the ELF/AXF file SRC into BIN images. All In One places\n"
     "each header at its address relative to the lowest one, 0xFF in the gaps; at most 128 MiB.\n"
     "A file with a single program header needs neither --multiple nor --all-in-one.\n",
     kElfOptions},
    {"elf2hex", CommandKind::Elf2Hex, 2, kChoice | kLoadAddress,
     "SRC DST [--multiple|--all-in-one] [--load-address]",
     "ELF/AXF to Intel HEX: one file per program header, or one file for all",
     "Converts the program headers of the ELF/AXF file SRC into Intel HEX files, each byte at\n"
     "its address. A file with a single program header needs neither --multiple nor\n"
     "--all-in-one.\n",
     kElfOptions},
    {"swap", CommandKind::Swap, 2, 0, "SRC DST", "reverses the bytes of every 4-byte unit",
     "Copies the BIN image SRC to DST with the bytes of every 4-byte unit reversed; a shorter\n"
     "tail of 3 bytes has its first two exchanged, of 2 bytes both, of 1 byte none.\n",
     ""},
    {"convert", CommandKind::Convert, 2, kImage | kFrom, "IN[@ADDR] OUT [OPTIONS]",
     "any image to another format, with crop, fill and checksums",
     "Converts IN into OUT. IN is told by its content, or named by --from: ELF/AXF (its bytes\n"
     "at their load addresses), any other format with addresses of its own, or else a BIN\n"
     "image placed at ADDR or --base. OUT's format comes from its extension or --to. Byte\n"
     "edits (--set), crop, fill, lengths and checksums are applied in that order.\n",
     ""},
    {"merge", CommandKind::Merge, kManyOperands, kImage | kMerge | kFrom,
     "OUT IN[@ADDR]... [--overlap error|first|last] [OPTIONS]",
     "several images into one: bootloader and application, with crop, fill and checksums",
     "Merges the inputs, each told by its content as for convert, into OUT. Where two inputs\n"
     "hold the same address, --overlap error (the default) refuses, first keeps the earlier\n"
     "input's bytes and last the later one's. The start address is the first input's that has\n"
     "one.\n",
     "  --overlap error|first|last what shared addresses do (default: error)\n"},
    {"info", CommandKind::Info, 1, kJson | kFrom, "FILE [--json] [--from FORMAT] [--uf2-family ID]",
     "what a firmware file holds: HEX, S-records, ELF/AXF and the other formats",
     "Reports what FILE holds, telling ELF/AXF, S-records and Intel HEX apart by their content\n"
     "(or reading it as --from says).\n"
     "For HEX: the base address and total length, every range of data and the gaps between\n"
     "them, the records of each type and the start address. For S-records: every range of\n"
     "data and the gaps between them, and the start address; for UF2 also the families, the\n"
     "blocks and the data bytes a block. For ELF/AXF: class, byte order, machine and every\n"
     "program header, and what All In One will make of them.\n",
     "  --json           the same facts as one JSON object\n"
     "  --from FORMAT    read FILE as FORMAT (any that convert --help lists but bin), whatever\n"
     "                   its content looks like\n"
     "  --uf2-family ID  read only this family's blocks of a UF2 file\n"}};

const CommandSpec* FindCommand(std::string_view name) {
    for (const CommandSpec& spec : kCommands) {
        if (name == spec.name)
            return &spec;
    }
    return nullptr;
}

const CommandSpec& SpecOf(CommandKind kind) {
    for (const CommandSpec& spec : kCommands) {
        if (spec.kind == kind)
            return spec;
    }
    return kCommands[0];
}

std::string ProgramUsage() {
    return std::string("usage: ") + kProgram + " [-q] COMMAND ARGUMENTS... (" + kProgram +
           " --help lists the commands)\n";
}

std::string ProgramHelp() {
    std::string text = std::string("usage: ") + kProgram + " [-q] COMMAND ARGUMENTS...\n\n" +
                       "Converts firmware images as Morvane does, with the same bytes and the "
                       "same messages.\n\nCommands:\n";
    for (const CommandSpec& spec : kCommands) {
        const std::string call = std::string(spec.name) + " " + spec.synopsis;
        text += "  " + call + "\n      " + spec.summary + "\n";
    }
    text +=
        "\nOptions:\n"
        "  -q, --quiet      no progress line\n"
        "  -h, --help       this help; " +
        std::string(kProgram) +
        " COMMAND --help tells about one command\n"
        "  --version        the version\n\n"
        "Every output is written beside its DST and replaces it only when the whole job has\n"
        "succeeded: after a failure or a stop an existing DST is untouched. A DST that is SRC\n"
        "itself is refused; SRC and DST are files ('-' is refused). A progress line shows on a\n"
        "terminal when a job takes longer than half a second.\n"
        "Exit status: 0 success, 1 failure (one line on standard error), 2 wrong usage; SIGINT,\n"
        "SIGTERM or SIGHUP stops the job and ends the program by that signal.\n";
    return text;
}

std::string CommandHelp(const CommandSpec& spec) {
    const std::string image = spec.options & kImage ? ImageOptionHelp() : "";
    return UsageLine(spec.kind) + "\n" + spec.details + "\nOptions:\n" + spec.optionHelp + image +
           "  -q, --quiet      no progress line\n";
}

CommandLine Wrong(const std::string& reason, const CommandSpec* spec) {
    CommandLine line;
    line.action = CommandLine::Action::WrongUsage;
    line.text = std::string(kProgram) + ": " + reason + "\n" +
                (spec ? UsageLine(spec->kind) : ProgramUsage());
    return line;
}

CommandLine Help(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::PrintHelp;
    line.text = std::move(text);
    return line;
}

// Splits "--name=value" into its name and value.
bool SplitValue(std::string_view argument, std::string_view* name, std::string_view* value) {
    const size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
        return false;
    *name = argument.substr(0, equals);
    *value = argument.substr(equals + 1);
    return true;
}

} // namespace

std::string UsageLine(CommandKind kind) {
    const CommandSpec& spec = SpecOf(kind);
    return std::string("usage: ") + kProgram + " " + spec.name + " [-q] " + spec.synopsis + "\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    const std::span<const char* const> arguments(argv + 1, argc > 0 ? argc - 1 : 0);
    Invocation invocation;
    const CommandSpec* spec = nullptr;
    bool optionsEnded = false;
    std::vector<std::string> operands;

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (spec == nullptr) {
                spec = FindCommand(argument);
                if (spec == nullptr)
                    return Wrong("unknown command '" + std::string(argument) + "'", nullptr);
                invocation.kind = spec->kind;
                invocation.conversion = FindConversion(spec->name);
            } else if (argument == "-") {
                // No standard input or output: a job reads its source more than once and
                // replaces its destination only when complete.
                return Wrong("'-' is no file: sources and destinations are files (name one as "
                             "./- if that is its name)",
                             spec);
            } else if (spec->operands == kManyOperands ||
                       static_cast<int>(operands.size()) < spec->operands) {
                operands.emplace_back(argument);
            } else {
                return Wrong("unexpected argument '" + std::string(argument) + "'", spec);
            }
            continue;
        }
        std::string_view name = argument;
        std::string_view value;
        const bool hasValue = argument.starts_with("--") && SplitValue(argument, &name, &value);
        const unsigned allowed = spec ? spec->options : 0;
        if (name == "--") {
            optionsEnded = true;
        } else if (name == "-h" || name == "--help") {
            return Help(spec ? CommandHelp(*spec) : ProgramHelp());
        } else if (name == "--version") {
            CommandLine line;
            line.action = CommandLine::Action::PrintVersion;
            return line;
        } else if (name == "-q" || name == "--quiet") {
            invocation.quiet = true;
        } else if (name == "--base" && (allowed & kBase)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong("--base needs an address", spec);
                value = arguments[++i];
            }
            if (!ParseStrictAddress(value, invocation.base))
                return Wrong("--base '" + std::string(value) + "' is no address: " + kAddressForms,
                             spec);
            invocation.baseGiven = true;
        } else if ((name == "--multiple" || name == "--all-in-one") && (allowed & kChoice)) {
            const SegmentChoice choice =
                name == "--multiple" ? SegmentChoice::Multiple : SegmentChoice::AllInOne;
            if (invocation.choice != SegmentChoice::Unset && invocation.choice != choice)
                return Wrong("--multiple and --all-in-one exclude each other", spec);
            invocation.choice = choice;
        } else if (name == "--load-address" && (allowed & kLoadAddress)) {
            invocation.loadAddress = true;
        } else if (name == "--json" && (allowed & kJson)) {
            invocation.json = true;
        } else if (name == "--from" && (allowed & kFrom)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong("--from needs a format", spec);
                value = arguments[++i];
            }
            const bool info = spec->kind == CommandKind::Info;
            const FormatRow* row = FormatNamed(value);
            if (!row || (info && !row->holdsAddresses))
                return Wrong("--from takes " + FormatList([info](const FormatRow& row) {
                                 return !info || row.holdsAddresses;
                             }),
                             spec);
            invocation.from = row->format;
            continue;
        } else if (name == "--uf2-family" && spec->kind == CommandKind::Info) {
            // info reads one family of a UF2 file as convert does.
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong("--uf2-family needs a family", spec);
                value = arguments[++i];
            }
            if (auto reason = ApplyImageOption(name, value, invocation.image))
                return Wrong(*reason, spec);
            continue;
        } else if (const ImageOptionKind image = allowed & kImage
                                                     ? ImageOptionOf(name, allowed & kMerge)
                                                     : ImageOptionKind::None;
                   image != ImageOptionKind::None) {
            if (image == ImageOptionKind::Valued && !hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong(std::string(name) + " needs a value", spec);
                value = arguments[++i];
            } else if (image == ImageOptionKind::Flag && hasValue) {
                return Wrong("option '" + std::string(name) + "' takes no value", spec);
            }
            if (auto reason = ApplyImageOption(name, value, invocation.image))
                return Wrong(*reason, spec);
            continue;
        } else {
            return Wrong("unknown option '" + std::string(argument) + "'", spec);
        }
        if (hasValue && name != "--base")
            return Wrong("option '" + std::string(name) + "' takes no value", spec);
    }

    if (spec == nullptr)
        return Wrong("no command given", nullptr);
    if (spec->operands == kManyOperands && operands.size() < 2)
        return Wrong("OUT and at least one IN are needed", spec);
    if (static_cast<int>(operands.size()) < spec->operands)
        return Wrong(spec->operands == 1      ? "FILE is missing"
                     : spec->options & kImage ? "IN and OUT are both needed"
                                              : "SRC and DST are both needed",
                     spec);
    if ((spec->options & kBase) && !invocation.baseGiven)
        return Wrong("--base ADDR is needed", spec);
    if (spec->options & kImage) {
        ImageRecipe& image = invocation.image;
        const bool merge = spec->kind == CommandKind::Merge;
        image.output = merge ? operands[0] : operands[1];
        for (size_t k = merge ? 1 : 0; k < (merge ? operands.size() : 1); ++k) {
            image.inputs.push_back(ParseImageInput(operands[k]));
            image.inputs.back().format = invocation.from;
        }
        if (auto reason = CheckImageOptions(image))
            return Wrong(*reason, spec);
    } else {
        invocation.source = operands[0];
        invocation.dest = operands.size() > 1 ? operands[1] : std::string();
    }
    CommandLine line;
    line.action = CommandLine::Action::Run;
    line.invocation = std::move(invocation);
    return line;
}
