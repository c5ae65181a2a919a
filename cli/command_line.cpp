/*
 * Turns the arguments of morvane-cli into a CommandLine: an Invocation to run, a text to print, or
 * a usage error. One table, kCommands, drives both the parsing and the help, so a command's name,
 * operand count, permitted options and texts stay together. ParseCommandLine walks the words once
 * from left to right; the first plain word picks the table row, and that row's option bits decide
 * which later options are known. Checks that depend on several words wait until the walk has
 * ended, because options and operands may come in any order. Nothing here opens a file or prints;
 * the caller acts on the result.
 */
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

// Bits for CommandSpec::options, so a new option needs an unused power of two. --base has two bits
// because the same word fills different fields: kBase stores the address in Invocation::base,
// while kReadBase hands the word to ApplyImageOption for Invocation::image. The parser tests kBase
// first, so a row that set both would never reach the kReadBase meaning.
enum Option : unsigned {
    kBase = 1,
    kChoice = 2,
    kLoadAddress = 4,
    kJson = 8,
    kImage = 16,
    kMerge = 32,
    kFrom = 64,
    kUf2Family = 128, // --uf2-family as a reading option, as convert reads
    kReadBase = 256,  // --base as a reading option: where a BIN input without @ADDR starts
    kNameByAddress = 512,
    kReadOverlap = 1024, // --overlap as a reading option: bytes a file gives twice
    kOutput = 2048,
};

// The operand count of a command that takes any number of operands, at least two.
constexpr int kManyOperands = -1;

// One command as the parser and the help see it. `operands` is an exact count unless it is
// kManyOperands, and `options` is a mask of Option bits. The help joins `details` and `optionHelp`
// to its own text without adding line feeds after them, so each non-empty one must end in its own.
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

// Shared by elf2bin and elf2hex. --name-by-address is left out because only elf2bin takes it;
// CommandHelp adds that text from the kNameByAddress bit.
constexpr const char* kElfOptions =
    "  --multiple       one file per program header, named DST with -0, -1, ... before its\n"
    "                   extension (with a single header, DST itself)\n"
    "  --all-in-one     one file for all non-empty program headers\n"
    "  --load-address   place the bytes of each loadable header (PT_LOAD) at its load address\n"
    "                   and leave the other headers out: the image a programmer flashes\n";

// The order of the rows is the order of the list in --help. Each CommandKind has one row here,
// which SpecOf relies on. The name does double duty: it is what the user types and also the key
// given to FindConversion.
const CommandSpec kCommands[] = {
    {"hex2bin", CommandKind::Hex2Bin, 2, 0, "SRC DST",
     "Intel HEX to a BIN image from the lowest address, 0xFF in the gaps",
     "Converts the Intel HEX file SRC into the BIN image DST. The image starts at the lowest\n"
     "address of the file's data and holds 0xFF wherever no record writes; at most 128 MiB.\n"
     "Data given twice with different values is refused: convert --overlap decides it.\n",
     ""},
    {"bin2hex", CommandKind::Bin2Hex, 2, kBase, "SRC DST --base ADDR",
     "BIN image to Intel HEX placed at ADDR",
     "Converts the BIN image SRC into the Intel HEX file DST, its first byte at ADDR.\n",
     "  --base ADDR      0x and 1 to 8 hexadecimal digits (0x08000000), or a decimal number\n"
     "                   without a leading zero (134217728); at most 0xFFFFFFFF\n"},
    {"elf2bin", CommandKind::Elf2Bin, 2, kChoice | kLoadAddress | kNameByAddress,
     "SRC DST [--multiple [--name-by-address]|--all-in-one] [--load-address]",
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
     "edits (--set), crop, exclude, fill, swap, lengths and checksums are applied in that\n"
     "order. Bytes IN gives twice with different values are refused unless --overlap decides\n"
     "them.\n",
     ""},
    {"merge", CommandKind::Merge, kManyOperands, kImage | kMerge | kFrom,
     "OUT IN[@ADDR]... [--overlap error|first|last] [OPTIONS]",
     "several images into one: bootloader and application, with crop, fill and checksums",
     "Merges the inputs, each told by its content as for convert, into OUT. Where two inputs\n"
     "hold the same address, --overlap error (the default) refuses, first keeps the earlier\n"
     "input's bytes and last the later one's. The start address is the first input's that has\n"
     "one.\n",
     ""},
    {"info", CommandKind::Info, 1, kJson | kFrom | kUf2Family | kReadOverlap,
     "FILE [--json] [--from FORMAT] [--uf2-family ID] [--overlap first|last]",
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
     "  --uf2-family ID  read only this family's blocks of a UF2 file\n"
     "  --overlap first|last\n"
     "                   bytes given twice with different values: the earlier or the later\n"
     "                   (default error: refused)\n"},
    {"compare", CommandKind::Compare, 2, kJson | kFrom | kUf2Family | kReadBase | kReadOverlap,
     "A[@ADDR] B[@ADDR] [--json] [--from FORMAT] [--base ADDR] [--uf2-family ID] [--overlap WHICH]",
     "whether two images hold the same bytes at the same addresses, and where they differ",
     "Reads A and B, each told by its content as for convert (a BIN image at its @ADDR or\n"
     "--base), and compares the bytes they hold at each address; start addresses are not\n"
     "compared. Prints every range where both hold bytes that differ, with the first bytes of\n"
     "each, and every range only one of them holds, with its first bytes.\n"
     "Exit status: 0 the same bytes at the same addresses, 1 they differ, 2 wrong usage or a\n"
     "file that can't be read (its line on standard error and no report), as cmp says it.\n",
     "  --json           the differences as one JSON object\n"
     "  --from FORMAT    read A and B as FORMAT (any that convert --help lists)\n"
     "  --base ADDR      where a BIN input without @ADDR starts\n"
     "  --uf2-family ID  read only this family's blocks of UF2 inputs\n"
     "  --overlap first|last\n"
     "                   bytes given twice with different values: the earlier or the later\n"
     "                   (default error: refused)\n"},
    {"build", CommandKind::Build, 1, kOutput, "RECIPE [-o OUT]",
     "the image a recipe file (*.morvane, saved by Morvane Image) describes",
     "Builds what the recipe file RECIPE holds, as merge does: its inputs (paths relative to the\n"
     "recipe's folder) in their order, its merge options one a line, and its output. The format:\n"
     "a line 'morvane-recipe 1', 'output PATH', one 'input PATH[@ADDR] [--from FORMAT]' per\n"
     "input, then any option of merge with its value (--crop 0x08000000+0x40000); words quoted\n"
     "as in a shell, '#' starting a comment. A wrong line is refused as RECIPE:LINE: REASON.\n",
     "  -o, --output OUT write OUT instead of the recipe's output, in the recipe's format\n"}};

// Matches the whole name with its case, so "Swap" or "sw" finds nothing. The pointer refers to the
// static table and stays valid for the whole run.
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
    // Reached only for a kind without a row; the function returns a reference and needs something
    // to refer to. A new CommandKind added without its row would therefore show the usage of
    // hex2bin.
    return kCommands[0];
}

// Used where no command is known yet and so no row can supply a synopsis: an unknown command, a
// missing one, or a wrong option before it.
std::string ProgramUsage() {
    return std::string("usage: ") + kProgram + " [-q] COMMAND ARGUMENTS... (" + kProgram +
           " --help lists the commands)\n";
}

std::string ProgramHelp() {
    std::string text = std::string("usage: ") + kProgram + " [-q] COMMAND ARGUMENTS...\n\n" +
                       "Converts firmware images as Morvane does, with the same bytes and the "
                       "same messages.\n\nCommands:\n";
    for (const CommandSpec& spec : kCommands) {
        // The call starts from a std::string because two plain character pointers can't be joined
        // with +. For swap the entry becomes "  swap SRC DST" with the summary indented on the
        // next line.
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
        "SIGTERM or SIGHUP stops the job and ends the program by that signal.\n"
        "compare exits with 1 when the two images differ, with 2 when a file can't be read.\n";
    return text;
}

// Puts the help together from the row and its bits: usage, details, the row's own options, then
// the texts that belong to kNameByAddress and kImage, and last -q, which every command takes. A
// bit that is not set adds an empty string, so the parts need no separators between them.
std::string CommandHelp(const CommandSpec& spec) {
    const std::string image = spec.options & kImage ? ImageOptionHelp() : "";
    const std::string byAddress =
        spec.options & kNameByAddress
            ? "  --name-by-address\n"
              "                   with --multiple, name each file DST-0xADDRESS.bin after its\n"
              "                   first address (app-0x08000000.bin) instead of -0, -1, ...\n"
            : "";
    return UsageLine(spec.kind) + "\n" + spec.details + "\nOptions:\n" + spec.optionHelp +
           byAddress + image + "  -q, --quiet      no progress line\n";
}

// Builds the answer for wrong usage: the reason on one line after the program's name, then the
// usage of the command, or of the program when `spec` is null. `reason` comes without a line feed,
// since one is added here.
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
    // Splits at the first '=', so a value may contain more of them: "--output=a=b" gives
    // "--output" and "a=b". "--base=" counts as having a value, an empty one, and so does not take
    // the next argument. Without '=' both results are left as the caller set them.
    const size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
        return false;
    *name = argument.substr(0, equals);
    *value = argument.substr(equals + 1);
    return true;
}

// The operands IN[@ADDR] as inputs of `image`, each read as --from says.
void AddInputs(ImageRecipe& image, std::span<const std::string> operands,
               std::optional<ImageFormat> from) {
    for (const std::string& operand : operands) {
        image.inputs.push_back(ParseImageInput(operand));
        // Overwrites the format for every operand, also with an empty `from`, which leaves the
        // format to be told by the file's content. One --from therefore covers all inputs of a
        // merge or compare.
        image.inputs.back().format = from;
    }
}

} // namespace

// For swap this gives "usage: morvane-cli swap [-q] SRC DST" and a line feed. The synopsis leaves
// out -q because it is added here for all commands.
std::string UsageLine(CommandKind kind) {
    const CommandSpec& spec = SpecOf(kind);
    return std::string("usage: ") + kProgram + " " + spec.name + " [-q] " + spec.synopsis + "\n";
}

// Returns at the first word that settles the matter, be it an error, help or the version, so later
// words are not looked at then. An Invocation is handed out only when all the checks after the
// loop have passed.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    // Leaves out the program's name. With argc 0 the count would be -1, a huge number once
    // converted to the span's unsigned size, so that case gets an empty span.
    const std::span<const char* const> arguments(argv + 1, argc > 0 ? argc - 1 : 0);
    Invocation invocation;
    const CommandSpec* spec = nullptr;
    bool optionsEnded = false;
    std::vector<std::string> operands;

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is too short to be an option and goes on to the operand branch, which refuses
        // it with its own message. After "--" even "-x.bin" counts as a plain word.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            // The first plain word is the command, also when it follows "--". From then on `spec`
            // is set and plain words are operands.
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
                // Operands are only collected here; what each one means depends on the command and
                // is settled after the loop, once their number is known.
                operands.emplace_back(argument);
            } else {
                return Wrong("unexpected argument '" + std::string(argument) + "'", spec);
            }
            continue;
        }
        // The views point into argv, so nothing is copied. Only words with two dashes are split:
        // "-o=x" keeps its whole text as the name, matches no branch and ends as an unknown
        // option.
        std::string_view name = argument;
        std::string_view value;
        const bool hasValue = argument.starts_with("--") && SplitValue(argument, &name, &value);
        // Before the command no option bit is allowed, so only "--", help, version and quiet are
        // known there: "info --json" is accepted and "--json info" is refused. A branch that tests
        // a bit of `allowed` may therefore use `spec` without a null test.
        const unsigned allowed = spec ? spec->options : 0;
        if (name == "--") {
            optionsEnded = true;
        } else if (name == "-h" || name == "--help") {
            // Help needs no complete command line: "bin2hex --help" works without operands or
            // --base. The position matters, since "--help swap" prints the program's help because
            // the command has not been read yet.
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
                // Takes the next word as the value and moves `i` past it, so the loop does not
                // read it again as an operand. The test above keeps this within the span when
                // --base is the last word.
                value = arguments[++i];
            }
            if (!ParseStrictAddress(value, invocation.base))
                return Wrong("--base '" + std::string(value) + "' is no address: " + kAddressForms,
                             spec);
            // Address 0 is valid and is also the default of `base`, so a separate flag records
            // that the option was given; the check after the loop needs it.
            invocation.baseGiven = true;
        } else if ((name == "-o" || name == "--output") && (allowed & kOutput)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong(std::string(name) + " needs a file", spec);
                value = arguments[++i];
            }
            // Kept in `dest` until the end: the step that sets `dest` from the operands skips
            // build. The `continue` passes over the check below that refuses "=value", which
            // --output=OUT would otherwise fail.
            invocation.dest = value;
            continue;
        } else if ((name == "--multiple" || name == "--all-in-one") && (allowed & kChoice)) {
            const SegmentChoice choice =
                name == "--multiple" ? SegmentChoice::Multiple : SegmentChoice::AllInOne;
            // Repeating the same choice is accepted; only the opposite one is refused. Unset means
            // that neither has been seen so far.
            if (invocation.choice != SegmentChoice::Unset && invocation.choice != choice)
                return Wrong("--multiple and --all-in-one exclude each other", spec);
            invocation.choice = choice;
        } else if (name == "--name-by-address" && (allowed & kNameByAddress)) {
            invocation.nameByAddress = true;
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
            // info accepts the formats that pass HoldsAddresses, the other commands those that
            // pass Readable. The same test checks the name and builds the list in the message, so
            // the message names what is really accepted.
            const bool info = spec->kind == CommandKind::Info;
            const FormatRow* row = FormatNamed(value);
            const auto reads = [info](const FormatRow& row) {
                return info ? HoldsAddresses(row) : Readable(row);
            };
            if (!row || !reads(*row))
                return Wrong("--from takes " + FormatList(reads), spec);
            invocation.from = row->format;
            continue;
        } else if ((name == "--uf2-family" && (allowed & kUf2Family)) ||
                   (name == "--base" && (allowed & kReadBase)) ||
                   (name == "--overlap" && (allowed & kReadOverlap))) {
            // info and compare read their files as convert does.
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return Wrong(std::string(name) + (name == "--base"      ? " needs an address"
                                                      : name == "--overlap" ? " needs a value"
                                                                            : " needs a family"),
                                 spec);
                value = arguments[++i];
            }
            // An empty result means the option was accepted and stored in invocation.image;
            // otherwise it holds the reason to print. The value is not judged here, so the rules
            // for it stay in one place with those of convert and merge.
            if (auto reason = ApplyImageOption(name, value, invocation.image))
                return Wrong(*reason, spec);
            continue;
        } else if (const ImageOptionKind image = allowed & kImage
                                                     ? ImageOptionOf(name, allowed & kMerge)
                                                     : ImageOptionKind::None;
                   image != ImageOptionKind::None) {
            // A valued option takes the next word unless it came with '='. A flag must come
            // without a value and reaches ApplyImageOption with an empty one. ImageOptionOf is
            // told whether the command is merge, so an option can be known to merge and unknown to
            // convert.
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
            // Also the end for an option that exists but that this command lacks: "swap --json"
            // fails its bit test above and arrives here. The whole word is quoted, with any
            // "=value".
            return Wrong("unknown option '" + std::string(argument) + "'", spec);
        }
        // Reached by the branches that did not `continue`: the plain flags, "--" and the --base of
        // bin2hex. Of these only --base may carry a value, so "--json=1" is refused here.
        if (hasValue && name != "--base")
            return Wrong("option '" + std::string(name) + "' takes no value", spec);
    }

    if (spec == nullptr)
        return Wrong("no command given", nullptr);
    // Merge needs its own test, because kManyOperands is -1 and the comparison below can never
    // find fewer operands than that.
    if (spec->operands == kManyOperands && operands.size() < 2)
        return Wrong("OUT and at least one IN are needed", spec);
    if (static_cast<int>(operands.size()) < spec->operands)
        return Wrong(spec->kind == CommandKind::Build     ? "RECIPE is missing"
                     : spec->operands == 1                ? "FILE is missing"
                     : spec->kind == CommandKind::Compare ? "A and B are both needed"
                     : spec->options & kImage             ? "IN and OUT are both needed"
                                                          : "SRC and DST are both needed",
                     spec);
    // Tested after the loop so that the order of the two options doesn't matter. Unset passes,
    // because the number of program headers is not known before the file is read.
    if (invocation.nameByAddress && invocation.choice == SegmentChoice::AllInOne)
        return Wrong("--name-by-address names the files of --multiple", spec);
    // Only for bin2hex, which has kBase. The --base of compare has the other bit and stays
    // optional.
    if ((spec->options & kBase) && !invocation.baseGiven)
        return Wrong("--base ADDR is needed", spec);
    if (spec->options & kImage) {
        ImageRecipe& image = invocation.image;
        const bool merge = spec->kind == CommandKind::Merge;
        // The operands run in opposite orders: merge names its output first, convert last. The
        // count checks above make both indexes valid.
        image.output = merge ? operands[0] : operands[1];
        AddInputs(image,
                  std::span(operands).subspan(merge ? 1 : 0, merge ? operands.size() - 1 : 1),
                  invocation.from);
        // Runs once the output, the inputs and all options are in the recipe, so it can judge them
        // together, which ApplyImageOption could not do word by word.
        if (auto reason = CheckImageOptions(image))
            return Wrong(*reason, spec);
    } else if (spec->kind == CommandKind::Compare) {
        // Keeps the order of the operands: A becomes inputs[0] and B inputs[1], as RunCompare
        // expects.
        AddInputs(invocation.image, operands, invocation.from);
    } else {
        invocation.source = operands[0];
        // For build, `dest` may already hold the file of -o and must not be cleared. info has a
        // single operand and gets an empty `dest`.
        if (spec->kind != CommandKind::Build)
            invocation.dest = operands.size() > 1 ? operands[1] : std::string();
    }
    CommandLine line;
    line.action = CommandLine::Action::Run;
    line.invocation = std::move(invocation);
    return line;
}
