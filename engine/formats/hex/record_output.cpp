#include "formats/hex/record_output.h"

ResultCode RecordOutput::Finish(ResultCode result) {
    // After a failed write nothing more is handed over.
    const ResultCode handed = failed_ ? CONV_OK : Hand(true);
    return result == CONV_OK ? handed : result;
}

ResultCode RecordOutput::Hand(bool flushStream) {
    const size_t size = used_;
    used_ = 0;
    // A stream may take a whole block and only mark the failure of the write behind it.
    if ((size > 0 && (std::fwrite(block_, 1, size, dest_) != size || std::ferror(dest_))) ||
        (flushStream && std::fflush(dest_) != 0)) {
        failed_ = true;
        return CONV_ERR_WRITE_DEST;
    }
    return CONV_OK;
}
