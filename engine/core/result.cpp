#include "core/result.h"

#include <cstdio>
#include <cstring>

std::atomic<bool> g_stopRequested{false};
std::atomic<bool> g_swapStopRequested{false};

void RequestStop() {
    // Relaxed order is enough because the flag publishes no other data to the thread that polls
    // it. The swap job's flag is left as it is.
    g_stopRequested.store(true, std::memory_order_relaxed);
}

namespace {

const char* KnownMessage(ResultCode code) {
    switch (code) {
    case CONV_ERR_INTERNAL:
        return "Error: Internal error, please try again.";
    case CONV_ERR_OPEN_SOURCE:
        return "Error: Can't open the source file.";
    case CONV_ERR_CREATE_DEST:
        return "Error: Can't create the destination file.";
    case CONV_ERR_STOPPED:
        return "Error: Stopped by user.";
    case CONV_ERR_ELF_INVALID:
        return "Error: The supplied ELF/AXF file is invalid.";
    case CONV_ERR_NO_SEGMENT:
        return "Error: No program segment is found inside the ELF/AXF file.";
    case CONV_ERR_TOO_MANY_SEGMENTS:
        return "Error: The number of program segments exceeds the limitation. Please contact us.";
    case CONV_ERR_HEX_INVALID:
        return "Error: The supplied HEX file is invalid.";
    case CONV_ERR_HEX_TOO_BIG:
        return "Error: The generated BIN file from the supplied HEX file is too big (>128M). "
               "Please contact us.";
    case CONV_ERR_ADDRESS_4G:
        return "Error: The address exceeds the 4G addressing limitation.";
    case CONV_ERR_BAD_PARAM:
        return "Error: Input parameter is invalid.";
    case CONV_ERR_ELF_TOO_BIG:
        return "Error: The generated BIN file from the supplied ELF/AXF file is too big (>128M). "
               "Please contact us.";
    case CONV_ERR_WRITE_DEST:
        return "Error: Can't write the destination file.";
    case CONV_ERR_READ_SOURCE:
        return "Error: Can't read the source file.";
    case CONV_ERR_SREC_INVALID:
        return "Error: The supplied S-record file is invalid.";
    case CONV_ERR_UF2_INVALID:
        return "Error: The supplied UF2 file is invalid.";
    case CONV_ERR_TITXT_INVALID:
        return "Error: The supplied TI-TXT file is invalid.";
    default:
        return nullptr;
    }
}

} // namespace

const char* ResultMessage(ResultCode code) {
    static char buffer[250];
    // Clearing first makes CONV_OK give an empty string instead of the previous call's text.
    std::memset(buffer, 0, sizeof buffer);
    if (code == CONV_OK)
        return buffer;
    // A code without a case, such as 825, gives "Error 825: Unknown error."; snprintf bounds
    // either text to 249 characters.
    if (const char* text = KnownMessage(code))
        std::snprintf(buffer, sizeof buffer, "%s", text);
    else
        std::snprintf(buffer, sizeof buffer, "Error %d: Unknown error.", code);
    return buffer;
}
