// The record each job kind shares between its window and its worker thread. The window writes
// every field the worker reads before it starts the worker, and reads what the worker wrote only
// after it has seen the worker end; no lock is needed.
#pragma once

#include "conversions/segment_table.h"
#include "core/output_set.h"
#include "core/result.h"
#include "core/result_detail.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CWinThread;
class ElfSource;

struct JobState {
    FILE* source = nullptr; // BIN2HEX, HEX2BIN, Swap, the reports: opened by the window
    FILE* dest = nullptr;   // BIN2HEX, HEX2BIN, Swap: opened by the window through outputs
    // Every file the job writes, to temporary files put in place only when the job succeeds:
    // opened by the window (BIN2HEX, HEX2BIN, Swap) or by the engine on the worker thread.
    OutputSet outputs;
    std::string sourcePath;   // ELF2BIN, ELF2HEX: their engines open the files themselves
    std::string destPath;     // ELF2BIN, ELF2HEX
    uint32_t baseAddress = 0; // BIN2HEX: input; HEX info: output (the lowest data address)
    uint32_t totalLength = 0; // HEX info: output
    SegmentTable segments;    // ELF2BIN, ELF2HEX: read by the set-up; ELF info: output
    std::shared_ptr<ElfSource> elfSource; // ELF2BIN, ELF2HEX: the source the set-up read
    int allInOne = 0;                     // ELF2BIN, ELF2HEX: 0 Multiple, 1 All In One
    ResultCode result = CONV_OK;
    ResultDetail detail;          // where and why the job failed, shown below the result's message
    bool finished = false;        // the window has seen the worker's end
    CWinThread* thread = nullptr; // from the set-up until the completion step
};

// One record per job kind, for the program's whole life.
extern JobState g_bin2hexJob;
extern JobState g_hex2binJob;
extern JobState g_elf2binJob;
extern JobState g_elf2hexJob;
extern JobState g_swapJob;
extern JobState g_hexInfoJob;
extern JobState g_elfInfoJob;
