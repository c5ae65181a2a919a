#include "formats/hex/record_output.h"

ResultCode RecordOutput::Finish(ResultCode result) {
    // After a failed write nothing more is handed over.
    const ResultCode handed = failed_ ? CONV_OK : Hand(true);
    return result == CONV_OK ? handed : result;
}

ResultCode RecordOutput::Hand(bool flushStream) {
    const size_t size = used_;
    used_ = 0;
    // A full block during a run in large blocks is written behind while the next one fills.
    const bool written = flushStream || flush_ == HexFlush::EveryRecord
                             ? blocks_.Write(size) && (!flushStream || std::fflush(dest_) == 0)
                             : blocks_.WriteBehind(size);
    block_ = blocks_.block();
    if (!written) {
        failed_ = true;
        return CONV_ERR_WRITE_DEST;
    }
    return CONV_OK;
}
