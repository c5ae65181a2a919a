#include "image_progress.h"

#include <algorithm>

ProgressSample ImageProgress::Sample(uint64_t written) const {
    const PipelineProgress::Sample now = Now();
    // Inputs that are no files (FIFOs, devices) have no size: the bytes written show instead.
    if (now.inputs == 0)
        return {written, 0};
    if (now.writing) {
        const double share =
            now.outputSize ? std::min(1.0, double(written) / double(now.outputSize)) : 1.0;
        return {now.inputs + static_cast<uint64_t>(share * double(now.inputs)), 2 * now.inputs};
    }
    return {now.read, 2 * now.inputs};
}
