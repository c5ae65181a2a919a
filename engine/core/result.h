// Result codes of every engine operation and job, their messages, and the stop flags.
#pragma once

#include <atomic>
#include <cstdint>

using ResultCode = int32_t;

enum : ResultCode {
    CONV_OK = 0,
    CONV_ERR_INTERNAL = 1,
    CONV_ERR_OPEN_SOURCE = 2,
    CONV_ERR_CREATE_DEST = 3,
    CONV_ERR_STOPPED = 4,
    CONV_ERR_ELF_INVALID = 5,
    CONV_ERR_NO_SEGMENT = 6,
    CONV_ERR_TOO_MANY_SEGMENTS = 7,
    CONV_ERR_HEX_INVALID = 820,
    CONV_ERR_HEX_TOO_BIG = 821,
    CONV_ERR_ADDRESS_4G = 822,
    CONV_ERR_BAD_PARAM = 823,
    CONV_ERR_ELF_TOO_BIG = 824,
    CONV_ERR_WRITE_DEST = 826,
    CONV_ERR_READ_SOURCE = 827,
    CONV_ERR_SREC_INVALID = 828, // morvane-cli only: the windows read no S-records
    CONV_ERR_UF2_INVALID = 829,  // morvane-cli and Morvane Image only, as the next
    CONV_ERR_TITXT_INVALID = 830,
};

// Every engine operation that can be stopped takes the flag it polls as a parameter,
// `const std::atomic<bool>& stop`, and never clears it: a caller that wants an earlier request
// forgotten clears its flag before the call. The window's jobs pass these two flags.

// Set by the Stop buttons while a worker runs; cleared by each job's worker before its engine.
extern std::atomic<bool> g_stopRequested;
// The swap job's own flag: cleared by the swap window, read by SwapBytes.
extern std::atomic<bool> g_swapStopRequested;

// Asks the running engine to stop; returns at once.
void RequestStop();

// The text shown for a code. The returned buffer is static and overwritten by the next call.
const char* ResultMessage(ResultCode code);
