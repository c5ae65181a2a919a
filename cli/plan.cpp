#include "plan.h"

#include "conversions/elf_source.h"
#include "conversions/elf_to_bin.h"
#include "core/conversion_table.h"
#include "core/output_names.h"
#include "core/path_checks.h"
#include "core/text_and_streams.h"
#include "elf_info.h"
#include "formats/elf/elf_image.h"
#include "image/recipe_file.h"
#include "job_runner.h"
#include "stop_signals.h"

namespace {

bool IsElf(CommandKind kind) {
    return kind == CommandKind::Elf2Bin || kind == CommandKind::Elf2Hex;
}

// Reads the program headers once: the segment table as the job window reads it, or the memory
// image's parts for a 64-bit file or load addresses. Sets `count`, the number of outputs the
// conversion can make.
Outcome ReadElfHeaders(const Invocation& invocation, ConversionPlan& plan, int& count) {
    plan.elf = std::make_shared<ElfSource>(invocation.source);
    const ElfSource& elf = *plan.elf;
    // A source that can't be opened is refused first, before its facts are used to choose the path
    // below.
    if (elf.result() == CONV_ERR_OPEN_SOURCE)
        return Outcome::Of(invocation.source, CONV_ERR_OPEN_SOURCE);
    plan.elfImage = invocation.loadAddress || elf.facts().is64();
    // The segment table's result matters on this path alone; the memory image path goes by the
    // result of ReadElfParts.
    if (!plan.elfImage) {
        if (elf.result() != CONV_OK)
            return Outcome::Of(invocation.source, elf.result(), elf.detail());
        count = elf.segments().count;
        return Outcome::Success();
    }
    ResultDetail detail;
    const ResultCode code = ReadElfParts(elf.stream(),
                                         invocation.loadAddress ? ElfImagePlacement::LoadAddresses
                                                                : ElfImagePlacement::RunAddresses,
                                         plan.facts, plan.parts, StopFlag(), &detail);
    // From here on the reference `elf` no longer has an object behind it and must not be used.
    plan.elf.reset(); // the parts hold every byte
    if (code != CONV_OK)
        return Outcome::Of(invocation.source, code, detail);
    count = static_cast<int>(plan.parts.size());
    return Outcome::Success();
}

// The program headers and the Multiple / All In One choice: a file with fewer than two headers
// is converted as Multiple, as in the window.
Outcome PlanElfChoice(const Invocation& invocation, ConversionPlan& plan, int& count) {
    if (Outcome read = ReadElfHeaders(invocation, plan, count); !read.succeeded())
        return read;
    if (count > 1 && invocation.choice == SegmentChoice::Unset)
        return Outcome::WrongUsage("morvane-cli: " + invocation.source + ": " +
                                   std::to_string(count) +
                                   (invocation.loadAddress ? " loadable" : "") +
                                   " program headers: give --multiple (one file each) or "
                                   "--all-in-one (one file for all)\n" +
                                   UsageLine(invocation.kind));
    plan.allInOne = count > 1 && invocation.choice == SegmentChoice::AllInOne;
    if (plan.elfImage && plan.allInOne) {
        MemoryImage merged = MergeElfParts(std::move(plan.parts), plan.facts);
        plan.parts.clear();
        plan.parts.push_back(std::move(merged));
    }
    if (plan.elfImage && invocation.kind == CommandKind::Elf2Bin) {
        for (const MemoryImage& part : plan.parts) {
            if (part.end() - part.lowest() > MAX_IMAGE_SIZE)
                return Outcome::Of(
                    invocation.source, CONV_ERR_ELF_TOO_BIG,
                    {.reason = invocation.loadAddress ? "" : LoadAddressHint(invocation.source)});
        }
    }
    return Outcome::Success();
}

// elf2bin --multiple --name-by-address: each file named after where its bytes belong.
std::vector<std::string> AddressNames(const ConversionPlan& plan, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const uint64_t address = plan.elfImage ? plan.parts[static_cast<size_t>(i)].lowest()
                                               : plan.elf->segments().places[i];
        names.push_back(AddressFileName(plan.dest, address));
    }
    return names;
}

// The words of the engine's output check: `isSource` when an output is a source.
Outcome OutputsOutcome(const OutputProblem& problem, const std::string& isSource) {
    switch (problem.kind) {
    case OutputProblem::Kind::IsSource:
        return Outcome::Failure(problem.output, isSource);
    case OutputProblem::Kind::NoFile:
        return Outcome::Of(problem.output, CONV_ERR_CREATE_DEST);
    case OutputProblem::Kind::SameFileTwice:
        return Outcome::Failure(problem.output,
                                "is the same file as " + problem.other +
                                    ": both would be written, give names of their own");
    case OutputProblem::Kind::None:
        break;
    }
    return Outcome::Success();
}

// convert and merge: the inputs are read, and told apart by their content, only when the job runs.
Outcome PlanImage(const Invocation& invocation, ConversionPlan& plan) {
    plan.image = invocation.image;
    plan.dest = plan.image.output;
    plan.outputs = {plan.dest};
    std::vector<std::string> sources;
    for (const ImageInput& input : plan.image.inputs)
        sources.push_back(input.path);
    if (Outcome checked = OutputsOutcome(CheckOutputs(sources, plan.outputs),
                                         "is also an input: write the output to another file");
        !checked.succeeded())
        return checked;
    for (const std::string& source : sources) {
        ResultDetail refused;
        if (ResultCode code = CheckSource(source, SourceKinds::RegularFilesOnly, &refused))
            return Outcome::Of(source, code, refused);
    }
    return Outcome::Success();
}

// build: the recipe file read into the merge it describes; -o OUT keeps the recipe's format.
Outcome PlanRecipe(const Invocation& invocation, ConversionPlan& plan) {
    ResultDetail refused;
    if (ResultCode code = CheckSource(invocation.source, SourceKinds::RegularFilesOnly, &refused))
        return Outcome::Of(invocation.source, code, refused);
    Invocation merge = invocation;
    merge.kind = CommandKind::Merge;
    if (auto problem = ReadRecipeFile(invocation.source, merge.image))
        return Outcome::Failure(RecipeProblemPlace(invocation.source, *problem), problem->reason);
    if (!invocation.dest.empty()) {
        ImageRecipe& image = merge.image;
        const FormatWriteOptions written = WriteOptions(image);
        image.to = OutputFormat(image).format;
        if (OutputFormat(image).options & OPTION_SREC_ADDRESS_BYTES)
            image.srecAddressBytes = written.srecAddressBytes;
        image.output = invocation.dest;
    }
    plan.kind = CommandKind::Merge;
    return PlanImage(merge, plan);
}

} // namespace

Outcome MakePlan(const Invocation& invocation, ConversionPlan& plan) {
    plan.kind = invocation.kind;
    plan.showProgress = ProgressWanted(invocation.quiet);
    if (invocation.kind == CommandKind::Convert || invocation.kind == CommandKind::Merge)
        return PlanImage(invocation, plan);
    if (invocation.kind == CommandKind::Build)
        return PlanRecipe(invocation, plan);
    const ConversionRow& kind = *invocation.conversion;
    plan.source = invocation.source;
    plan.dest = invocation.dest;
    plan.sourceMode = kind.sourceMode;
    plan.destMode = kind.destMode;
    plan.baseAddress = invocation.base;

    // The typed destination first, before the source is looked at; then every file written.
    if (CheckOutputs({plan.source}, {plan.dest}).kind == OutputProblem::Kind::IsSource)
        return Outcome::Failure(plan.dest, kind.identicalError);
    ResultDetail refused;
    if (ResultCode code = CheckSource(plan.source, SourceKinds::RegularFilesOnly, &refused))
        return Outcome::Of(plan.source, code, refused);
    int count = 1;
    if (IsElf(invocation.kind)) {
        if (Outcome chosen = PlanElfChoice(invocation, plan, count); !chosen.succeeded())
            return chosen;
    }

    // Multiple mode writes files named after the destination; none of them may be the source.
    plan.outputs = OutputFileNames(plan.dest, count, plan.allInOne, kind.extension);
    if (invocation.nameByAddress)
        plan.outputs = AddressNames(plan, count);
    return OutputsOutcome(CheckOutputs({plan.source}, plan.outputs), kind.identicalError);
}
