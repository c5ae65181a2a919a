#include "conversions.h"

#include "conversions/bin_to_hex.h"
#include "conversions/byte_swap.h"
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/hex_reader.h"
#include "core/conversion_table.h"
#include "core/output_names.h"
#include "core/output_set.h"
#include "core/text_and_streams.h"
#include "elf_info.h"
#include "formats/bin/bin_image.h"
#include "formats/hex/hex_image.h"
#include "image/image_pipeline.h"
#include "image/image_split.h"
#include "image_progress.h"
#include "job_runner.h"
#include "os/file_kind.h"
#include "os/open_file.h"
#include "os/stream_position.h"
#include "stop_signals.h"

#include <algorithm>
#include <functional>
#include <new>

namespace {

// How far a job that reads its source from start to end has got: the position of the source's
// file descriptor, which the watcher can read while the job uses the stream; a job that reads its
// source twice counts a position that goes back as the second pass. Sources are regular files
// (CheckSource), so each has a size.
class StreamProgress {
public:
    StreamProgress(FILE* source, int passes)
        : sourceFd_(StreamDescriptor(source)), passes_(passes),
          size_(RegularFileSize(source).value_or(0)) {}
    ProgressSample operator()() {
        const uint64_t at = DescriptorPosition(sourceFd_);
        if (at < last_ && pass_ + 1 < passes_)
            ++pass_;
        last_ = at;
        return {pass_ * size_ + at, passes_ * size_};
    }

private:
    int sourceFd_;
    int passes_;
    uint64_t size_;
    uint64_t last_ = 0;
    int pass_ = 0;
};

// BIN to HEX, HEX to BIN and the swap: the streams are opened as their job windows open them.
template <class Convert>
ResultCode RunStreamJob(const ConversionPlan& plan, OutputSet& outputs, int passes,
                        ResultDetail* detail, Convert&& convert) {
    Stream source(OpenFile(plan.source, plan.sourceMode));
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    FILE* dest = outputs.Open(plan.dest, plan.destMode);
    if (dest == nullptr)
        return CONV_ERR_CREATE_DEST;
    StreamProgress progress(source.get(), passes);
    return RunWatchedJob({
        .job = [&] { return convert(source.get(), dest, detail); },
        .progress = [&] { return progress(); },
        .showProgress = plan.showProgress,
    });
}

// ELF to BIN and ELF to HEX: the engine names and opens the files itself, through `outputs`.
ResultCode RunElfJob(const ConversionPlan& plan, OutputSet& outputs, ResultDetail* detail) {
    const bool toHex = plan.kind == CommandKind::Elf2Hex;
    // Progress is the size of the files written so far against what they will hold (a HEX
    // record line carries 16 bytes in 45 characters).
    const SegmentTable& table = plan.elf->segments();
    uint64_t total = plan.allInOne && !toHex ? MergedImageSize(table) : 0;
    for (int i = 0; i < table.count && (!plan.allInOne || toHex); ++i)
        total += table.lengths[i];
    if (toHex)
        total = total * 45 / 16;
    // The engine names Multiple mode's files by number; the plan's names (by address with
    // --name-by-address) are the ones opened.
    const std::vector<std::string> numbered =
        OutputFileNames(plan.dest, table.count, plan.allInOne,
                        FindConversion(toHex ? "elf2hex" : "elf2bin")->extension);
    const DestinationOpener open = [&](const std::string& name, const char* mode) {
        const auto at = std::find(numbered.begin(), numbered.end(), name);
        const size_t index = static_cast<size_t>(at - numbered.begin());
        return outputs.OpenForEngine(index < plan.outputs.size() ? plan.outputs[index] : name,
                                     mode);
    };
    return RunWatchedJob({
        .job =
            [&] {
                // A build script wants speed and nobody watches the file grow: the HEX
                // writer hands its records over in large blocks.
                return toHex
                           ? Elf2Hex(*plan.elf, plan.dest, plan.allInOne, StopFlag(),
                                     HexFlush::LargeBlocks, open, detail)
                           : Elf2Bin(*plan.elf, plan.dest, plan.allInOne, StopFlag(), open, detail);
            },
        .progress =
            [&] {
                return ProgressSample{outputs.Written(), total};
            },
        .showProgress = plan.showProgress,
    });
}

ResultCode RunJob(const ConversionPlan& plan, OutputSet& outputs, ResultDetail* detail) {
    switch (plan.kind) {
    case CommandKind::Hex2Bin:
        return RunStreamJob(plan, outputs, 1, detail,
                            [](FILE* source, FILE* dest, ResultDetail* detail) {
                                return Hex2BinStrict(source, dest, StopFlag(), detail);
                            });
    case CommandKind::Bin2Hex:
        return RunStreamJob(
            plan, outputs, 1, detail, [&plan](FILE* source, FILE* dest, ResultDetail*) {
                return Bin2Hex(source, dest, plan.baseAddress, StopFlag(), HexFlush::LargeBlocks);
            });
    case CommandKind::Swap:
        return RunStreamJob(plan, outputs, 1, detail, [](FILE* source, FILE* dest, ResultDetail*) {
            return SwapBytes(source, dest, StopFlag());
        });
    default:
        return RunElfJob(plan, outputs, detail);
    }
}

// Runs a job that reports its own outcome as the other jobs run. The job opens its outputs itself,
// so that a signal that arrived before leaves none.
Outcome RunWatchedOutcome(const ConversionPlan& plan, const std::function<Outcome()>& job,
                          const std::function<ProgressSample()>& progress) {
    Outcome outcome;
    const ResultCode code = RunWatchedJob({
        .job =
            [&] {
                outcome = job();
                return outcome.succeeded() ? CONV_OK : CONV_ERR_INTERNAL;
            },
        .progress = progress,
        .showProgress = plan.showProgress,
    });
    return code == CONV_ERR_STOPPED ? Outcome::Of("", code) : outcome;
}

// ELF to BIN and ELF to HEX through the memory image (64-bit files, load addresses): each part
// is written in one piece to its output. The parts are read already: progress is the size of
// the files written so far against what they will hold.
Outcome RunElfImageJob(const ConversionPlan& plan, OutputSet& outputs) {
    const FormatRow& row =
        RowOf(plan.kind == CommandKind::Elf2Hex ? ImageFormat::Hex : ImageFormat::Bin);
    FormatWriteOptions options;
    options.recordLength = MAX_HEX_RECORD_DATA;
    options.writeStart = false;
    uint64_t total = 0;
    for (const MemoryImage& part : plan.parts)
        total += row.outputSize(part, options);
    return RunWatchedOutcome(
        plan,
        [&] {
            for (size_t i = 0; i < plan.parts.size(); ++i) {
                const std::string& name = plan.outputs[i];
                FILE* dest = outputs.Open(name, plan.destMode);
                if (dest == nullptr)
                    return Outcome::Of(name, CONV_ERR_CREATE_DEST);
                ResultDetail detail;
                const ResultCode code =
                    row.write(plan.parts[i], dest, options, StopFlag(), &detail);
                if (code != CONV_OK)
                    return Outcome::Of(name, code, detail);
            }
            return Outcome::Success();
        },
        [&] {
            return ProgressSample{outputs.Written(), total};
        });
}

// convert and merge: the image is built and written to the one output.
Outcome RunImageJob(const ConversionPlan& plan, OutputSet& outputs) {
    ImageProgress progress(plan.image.inputs);
    return RunWatchedOutcome(
        plan,
        [&] {
            // A split output's names come from the image: its files are opened once it is built.
            FILE* dest = nullptr;
            if (!plan.image.split && (dest = outputs.Open(plan.dest, plan.destMode)) == nullptr)
                return Outcome::Of(plan.dest, CONV_ERR_CREATE_DEST);
            MemoryImage image;
            if (ImageOutcome built = BuildImage(plan.image, image, StopFlag(), &progress);
                !built.succeeded())
                return Outcome::Of(built);
            if (plan.image.split)
                return Outcome::Of(WriteSplitImage(
                    plan.image, image,
                    [&](const std::string& name) { return outputs.Open(name, plan.destMode); },
                    StopFlag(), &progress));
            return Outcome::Of(WriteImage(plan.image, image, dest, StopFlag(), &progress));
        },
        [&] { return progress.Sample(outputs.Written()); });
}

// What a job that ran out of memory reports: the image it could not hold, named by the output
// for convert and merge, by the source otherwise.
Outcome OutOfMemory(const ConversionPlan& plan) {
    const bool image = plan.kind == CommandKind::Convert || plan.kind == CommandKind::Merge;
    return Outcome::Failure(image ? plan.dest : plan.source,
                            image ? "the image is too big for the memory there is (keep a part "
                                    "with --crop, or fill a smaller --fill-range)"
                                  : "its data is too big for the memory there is");
}

// Runs the job; a failure is the outcome to report.
Outcome RunAnyJob(const ConversionPlan& plan, OutputSet& outputs) {
    if (plan.kind == CommandKind::Convert || plan.kind == CommandKind::Merge)
        return RunImageJob(plan, outputs);
    if (plan.elfImage)
        return RunElfImageJob(plan, outputs);
    ResultDetail detail;
    const ResultCode code = RunJob(plan, outputs, &detail);
    // Here every program header is where the window places it: say where the section rule of
    // --load-address helps.
    if (code == CONV_ERR_ELF_TOO_BIG)
        detail.reason = LoadAddressHint(plan.source);
    const bool aboutDest = code == CONV_ERR_CREATE_DEST || code == CONV_ERR_WRITE_DEST;
    return Outcome::Of(aboutDest ? outputs.current() : plan.source, code, detail);
}

} // namespace

Outcome RunConversion(const ConversionPlan& plan) {
    OutputSet outputs;
    Outcome ran;
    try {
        ran = RunAnyJob(plan, outputs);
    } catch (const std::bad_alloc&) {
        outputs.AbandonAll();
        return OutOfMemory(plan);
    }
    // A write past the file-size limit fails the job, whatever the engine made of its stop.
    const ResultDetail overLimit = {.reason = "the file-size limit (ulimit -f) was reached"};
    if (FileSizeLimitReached()) {
        outputs.AbandonAll();
        return Outcome::Of(outputs.current(), CONV_ERR_WRITE_DEST, overLimit);
    }
    // A signal stops the job even where the engine would have finished.
    if (const int signal = StopSignal()) {
        outputs.AbandonAll();
        return Outcome::Stopped(plan.dest, signal);
    }
    if (!ran.succeeded()) {
        outputs.AbandonAll();
        return ran;
    }
    // The stop signals are held back so that a signal does not cut the renames in two.
    bool committed = false;
    {
        const StopSignalsHeld held;
        committed = outputs.CommitAll();
    }
    // A signal held back during the renames (or sent after the check above) has now been
    // handled: the outputs are whole, and the program still ends by it, so that make or a shell
    // loop sees the stop.
    if (const int signal = StopSignal())
        return Outcome::Stopped(plan.dest, signal);
    // A close that fails is data that never reached the file: a failed write.
    if (!committed)
        return Outcome::Of(outputs.current(), CONV_ERR_WRITE_DEST,
                           FileSizeLimitReached() ? overLimit : ResultDetail{});
    return Outcome::Success();
}
