#include "job_workers.h"

#include "conversions/bin_to_hex.h"
#include "conversions/byte_swap.h"
#include "conversions/elf_source.h"
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/hex_reader.h"
#include "job_state.h"
#include "worker_thread.h"

namespace {

// The pause before an engine starts. A Stop pressed meanwhile is discarded: the worker clears the
// flag as the engine starts. The swap has its own flag, cleared by its window, and starts at once.
constexpr unsigned kConversionDelayMs = 150;
constexpr unsigned kReportDelayMs = 250;

// Pauses, then forgets any Stop pressed so far; the flag the engine polls.
const std::atomic<bool>& PauseThenStart(unsigned delayMs) {
    Sleep(delayMs);
    g_stopRequested.store(false, std::memory_order_relaxed);
    return g_stopRequested;
}

unsigned Finish(JobState& job, ResultCode result) {
    job.result = result;
    return static_cast<unsigned>(result);
}

// The ELF/AXF engines open each file they write through the job's outputs.
DestinationOpener EngineOpener(JobState& job) {
    return [&job](const std::string& name, const char* mode) {
        return job.outputs.OpenForEngine(name, mode);
    };
}

} // namespace

unsigned Bin2HexThreadProc(void*) {
    const std::atomic<bool>& stop = PauseThenStart(kConversionDelayMs);
    JobState& job = g_bin2hexJob;
    return Finish(job, Bin2Hex(job.source, job.dest, job.baseAddress, stop));
}

unsigned Hex2BinThreadProc(void*) {
    const std::atomic<bool>& stop = PauseThenStart(kConversionDelayMs);
    JobState& job = g_hex2binJob;
    return Finish(job, Hex2Bin(job.source, job.dest, stop, &job.detail));
}

unsigned Elf2BinThreadProc(void*) {
    const std::atomic<bool>& stop = PauseThenStart(kConversionDelayMs);
    JobState& job = g_elf2binJob;
    const ResultCode code =
        Elf2Bin(*job.elfSource, job.destPath, job.allInOne, stop, EngineOpener(job), &job.detail);
    job.elfSource.reset(); // written: the job lets go of the source
    return Finish(job, code);
}

unsigned Elf2HexThreadProc(void*) {
    const std::atomic<bool>& stop = PauseThenStart(kConversionDelayMs);
    JobState& job = g_elf2hexJob;
    const ResultCode code = Elf2Hex(*job.elfSource, job.destPath, job.allInOne, stop,
                                    HexFlush::EveryRecord, EngineOpener(job), &job.detail);
    job.elfSource.reset(); // written: the job lets go of the source
    return Finish(job, code);
}

unsigned SwapThreadProc(void*) {
    JobState& job = g_swapJob;
    return Finish(job, SwapBytes(job.source, job.dest, g_swapStopRequested));
}

unsigned HexInfoThreadProc(void*) {
    const std::atomic<bool>& stop = PauseThenStart(kReportDelayMs);
    JobState& job = g_hexInfoJob;
    return Finish(job, HexScan(job.source, &job.totalLength, &job.baseAddress, stop, &job.detail));
}

unsigned ElfInfoThreadProc(void*) {
    Sleep(kReportDelayMs);
    JobState& job = g_elfInfoJob;
    job.segments.count = MAX_SEGMENTS;
    return Finish(job, ElfReadSegments(job.source, job.segments, &job.detail));
}
