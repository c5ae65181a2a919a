#include "conversions.h"

#include "bin_image.h"
#include "bin_to_hex.h"
#include "byte_swap.h"
#include "elf_image.h"
#include "elf_info.h"
#include "elf_source.h"
#include "elf_to_bin.h"
#include "elf_to_hex.h"
#include "failure.h"
#include "file_checks.h"
#include "hex_image.h"
#include "hex_reader.h"
#include "job_runner.h"
#include "output_file.h"
#include "request_texts.h"
#include "segment_table.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct StreamCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

// What a conversion's job window opens and which message its identical paths bring.
struct ConversionKind {
    const char* identical;
    const char* sourceMode;
    const char* destMode;
};

const ConversionKind& KindOf(CommandKind kind) {
    static const ConversionKind kHex2Bin{HEX2BIN_IDENTICAL, "r", "wb"};
    static const ConversionKind kBin2Hex{BIN2HEX_IDENTICAL, "rb", "w"};
    static const ConversionKind kElf2Bin{ELF2BIN_IDENTICAL, "rb", "wb"};
    static const ConversionKind kElf2Hex{ELF2HEX_IDENTICAL, "rb", "w"};
    static const ConversionKind kSwap{SWAP_IDENTICAL, "rb", "wb"};
    switch (kind) {
    case CommandKind::Hex2Bin:
        return kHex2Bin;
    case CommandKind::Bin2Hex:
        return kBin2Hex;
    case CommandKind::Elf2Bin:
        return kElf2Bin;
    case CommandKind::Elf2Hex:
        return kElf2Hex;
    default:
        return kSwap;
    }
}

// The file a result code is about: the destination for what goes wrong in writing or a stop,
// the source for everything else.
const std::string& SubjectOf(const Invocation& invocation, ResultCode code) {
    const bool aboutDest =
        code == CONV_ERR_CREATE_DEST || code == CONV_ERR_WRITE_DEST || code == CONV_ERR_STOPPED;
    return aboutDest ? invocation.dest : invocation.source;
}

uint64_t FileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// How far a job that reads its source from start to end has got: the position of the source's
// file descriptor, which the main thread can read while the worker uses the stream. HEX to BIN
// reads its source twice; a position that goes back marks the second pass. A source that is no
// regular file (a device) has no size or position: the bytes written so far show instead.
class StreamProgress {
public:
    StreamProgress(FILE* source, FILE* dest, int passes)
        : sourceFd_(fileno(source)), destFd_(fileno(dest)), passes_(passes) {
        struct stat status;
        regular_ = fstat(sourceFd_, &status) == 0 && S_ISREG(status.st_mode);
        size_ = regular_ ? static_cast<uint64_t>(status.st_size) : 0;
    }
    ProgressSample operator()() {
        if (!regular_) {
            struct stat status;
            return {fstat(destFd_, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0, 0};
        }
        const off_t position = lseek(sourceFd_, 0, SEEK_CUR);
        if (position < 0)
            return {0, 0};
        const auto at = static_cast<uint64_t>(position);
        if (at < last_ && pass_ + 1 < passes_)
            ++pass_;
        last_ = at;
        return {pass_ * size_ + at, passes_ * size_};
    }

private:
    int sourceFd_;
    int destFd_;
    int passes_;
    bool regular_ = false;
    uint64_t size_ = 0;
    uint64_t last_ = 0;
    int pass_ = 0;
};

// Checks made before any file is opened: a destination that is the source, a source that is no
// file, a destination that can't be one. Returns the exit status of a refusal, or -1.
int RefuseUnfitPaths(const Invocation& invocation, const std::vector<std::string>& dests) {
    for (const std::string& dest : dests) {
        if (SamePaths(invocation.source, dest))
            return ReportFailure(dest, KindOf(invocation.kind).identical);
    }
    if (ResultCode code = CheckSource(invocation.source))
        return ReportResult(invocation.source, code);
    for (const std::string& dest : dests) {
        if (ResultCode code = CheckDestination(dest))
            return ReportResult(dest, code);
    }
    return -1;
}

// BIN to HEX, HEX to BIN and the swap: the streams are opened as their job windows open them.
template <class Convert>
int RunStreamConversion(const Invocation& invocation, int passes, Convert&& convert) {
    if (int refused = RefuseUnfitPaths(invocation, {invocation.dest}); refused >= 0)
        return refused;
    const ConversionKind& kind = KindOf(invocation.kind);
    Stream source(std::fopen(invocation.source.c_str(), kind.sourceMode));
    if (!source)
        return ReportResult(invocation.source, CONV_ERR_OPEN_SOURCE);
    Stream dest(std::fopen(invocation.dest.c_str(), kind.destMode));
    if (!dest)
        return ReportResult(invocation.dest, CONV_ERR_CREATE_DEST);

    StreamProgress progress(source.get(), dest.get(), passes);
    ResultDetail detail;
    ResultCode code = RunJob({
        .job = [&] { return convert(source.get(), dest.get(), &detail); },
        .progress = [&] { return progress(); },
        .showProgress = ProgressWanted(invocation.quiet),
    });
    // Data that never reached the file is a failed write, also where the window doesn't look.
    if (std::fclose(dest.release()) != 0 && code == CONV_OK)
        code = CONV_ERR_WRITE_DEST;
    return ReportResult(SubjectOf(invocation, code), code, detail);
}

int RunBin2Hex(const Invocation& invocation) {
    return RunStreamConversion(invocation, 1,
                               [base = invocation.base](FILE* source, FILE* dest, ResultDetail*) {
                                   return Bin2Hex(source, dest, base, HexFlush::LargeBlocks);
                               });
}

// Where All In One is too big at run addresses but fits at load addresses (a Cortex-M image with
// its data in RAM, a RISC-V file with its attributes at address 0), the option that helps.
std::string LoadAddressHint(const std::string& source) {
    ElfInfo info;
    if (ReadElfInfo(source, info) != CONV_OK || !info.atLoadAddresses.size ||
        info.atLoadAddresses.overLimit())
        return "";
    return LoadAddressRemedy(*info.atLoadAddresses.size);
}

// ELF to BIN and ELF to HEX through the memory image: 64-bit files, and objcopy's image at load
// addresses. Each output replaces its destination only when complete.
int RunElfImageConversion(const Invocation& invocation) {
    const bool toHex = invocation.kind == CommandKind::Elf2Hex;
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    {
        Stream source(std::fopen(invocation.source.c_str(), "rb"));
        if (!source)
            return ReportResult(invocation.source, CONV_ERR_OPEN_SOURCE);
        const ImageResult read =
            ReadElfParts(source.get(),
                         invocation.loadAddress ? ElfImagePlacement::LoadAddresses
                                                : ElfImagePlacement::RunAddresses,
                         facts, parts);
        if (read.failed())
            return ReportFailure(
                invocation.source,
                (std::string(ResultMessage(read.code)) + " (" + read.reason + ")").c_str());
    }
    const int count = static_cast<int>(parts.size());
    if (count > 1 && invocation.choice == SegmentChoice::Unset) {
        std::fprintf(stderr,
                     "morvane-cli: %s: %d %s: give --multiple (one file each) or --all-in-one "
                     "(one file for all)\n%s",
                     invocation.source.c_str(), count,
                     invocation.loadAddress ? "loadable program headers" : "program headers",
                     UsageLine(invocation.kind).c_str());
        return EXIT_STATUS_USAGE;
    }
    const bool allInOne = count > 1 && invocation.choice == SegmentChoice::AllInOne;
    if (allInOne) {
        MemoryImage merged = MergeElfParts(std::move(parts), facts);
        parts.clear();
        parts.push_back(std::move(merged));
    }
    std::vector<std::string> dests;
    for (size_t i = 0; i < parts.size(); ++i)
        dests.push_back(allInOne ? invocation.dest
                                 : SegmentFileName(invocation.dest, count, static_cast<int>(i),
                                                   toHex ? ".hex" : ".bin"));
    if (int refused = RefuseUnfitPaths(invocation, dests); refused >= 0)
        return refused;
    for (size_t i = 0; i < parts.size(); ++i) {
        const MemoryImage& part = parts[i];
        if (!toHex && part.end() - part.lowest() > MAX_ELF_IMAGE_SIZE)
            return ReportResult(invocation.source, CONV_ERR_ELF_TOO_BIG);
        const ImageResult written = WriteOutputFile(dests[i], [&](FILE* dest) {
            return toHex ? WriteHexImage(part, dest, {MAX_HEX_RECORD_DATA, false})
                         : WriteBinImage(part, dest, 0xFF);
        });
        if (written.failed())
            return ReportImageFailure(dests[i], written);
    }
    return EXIT_STATUS_OK;
}

// Whether an ELF conversion goes through the memory image: a 64-bit file, or load addresses.
bool NeedsElfImage(const Invocation& invocation) {
    if (invocation.loadAddress)
        return true;
    Stream source(std::fopen(invocation.source.c_str(), "rb"));
    ElfFileFacts facts;
    return source && ElfReadFacts(source.get(), facts) == CONV_OK && facts.is64();
}

// ELF to BIN and ELF to HEX: the table is read first, as the job window reads it to decide on
// the segment choice; the engine opens the files itself.
int RunElfConversion(const Invocation& invocation) {
    const bool toHex = invocation.kind == CommandKind::Elf2Hex;
    if (SamePaths(invocation.source, invocation.dest))
        return ReportFailure(invocation.dest, KindOf(invocation.kind).identical);
    if (ResultCode code = CheckSource(invocation.source))
        return ReportResult(invocation.source, code);
    if (NeedsElfImage(invocation))
        return RunElfImageConversion(invocation);

    const ElfPlacement placement =
        invocation.loadAddress ? ElfPlacement::LoadAddress : ElfPlacement::RunAddress;
    SegmentTable table;
    {
        Stream source(std::fopen(invocation.source.c_str(), "rb"));
        if (!source)
            return ReportResult(invocation.source, CONV_ERR_OPEN_SOURCE);
        table.count = MAX_SEGMENTS;
        ResultDetail detail;
        if (ResultCode code = ElfReadSegments(source.get(), table, placement, &detail))
            return ReportResult(invocation.source, code, detail);
    }
    if (table.count > 1 && invocation.choice == SegmentChoice::Unset) {
        std::fprintf(stderr,
                     "morvane-cli: %s: %d %sprogram headers: give --multiple (one file each) "
                     "or --all-in-one (one file for all)\n%s",
                     invocation.source.c_str(), table.count,
                     invocation.loadAddress ? "loadable " : "", UsageLine(invocation.kind).c_str());
        return EXIT_STATUS_USAGE;
    }
    // As in the window, a file with fewer than two headers is converted as Multiple.
    const int allInOne = table.count > 1 && invocation.choice == SegmentChoice::AllInOne;

    // Multiple mode writes files named after the destination; none of them may be the source.
    std::vector<std::string> dests;
    const char* extension = toHex ? ".hex" : ".bin";
    for (int i = 0; i < (allInOne ? 1 : std::max(table.count, 1)); ++i)
        dests.push_back(allInOne ? invocation.dest
                                 : SegmentFileName(invocation.dest, table.count, i, extension));
    if (int refused = RefuseUnfitPaths(invocation, dests); refused >= 0)
        return refused;

    // The engine's streams are its own: progress is the size of the files written so far
    // against what they will hold (a HEX record line carries 16 bytes in 45 characters).
    uint64_t total = allInOne && !toHex ? MergedImageSize(table) : 0;
    for (int i = 0; i < table.count && (!allInOne || toHex); ++i)
        total += table.lengths[i];
    if (toHex)
        total = total * 45 / 16;
    ResultDetail detail;
    const ResultCode code = RunJob({
        .job =
            [&] {
                // A build script wants speed and nobody watches the file grow: the HEX
                // writer hands its records over in large blocks.
                return toHex ? Elf2Hex(invocation.source, invocation.dest, allInOne, placement,
                                       HexFlush::LargeBlocks, &detail)
                             : Elf2Bin(invocation.source, invocation.dest, allInOne, placement,
                                       &detail);
            },
        .progress =
            [&] {
                ProgressSample sample{0, total};
                for (const std::string& dest : dests)
                    sample.done += FileSize(dest);
                return sample;
            },
        .showProgress = ProgressWanted(invocation.quiet),
    });
    if (code == CONV_ERR_ELF_TOO_BIG && !invocation.loadAddress)
        detail.reason = LoadAddressHint(invocation.source);
    return ReportResult(SubjectOf(invocation, code), code, detail);
}

} // namespace

int RunConversion(const Invocation& invocation) {
    InstallStopHandlers();
    switch (invocation.kind) {
    case CommandKind::Hex2Bin:
        return RunStreamConversion(invocation, 2, Hex2Bin);
    case CommandKind::Bin2Hex:
        return RunBin2Hex(invocation);
    case CommandKind::Swap:
        return RunStreamConversion(invocation, 1, [](FILE* source, FILE* dest, ResultDetail*) {
            return SwapBytes(source, dest);
        });
    case CommandKind::Elf2Bin:
    case CommandKind::Elf2Hex:
        return RunElfConversion(invocation);
    default:
        return EXIT_STATUS_USAGE;
    }
}
