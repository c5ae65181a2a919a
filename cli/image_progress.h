// How far an image job has got, for the progress line.
#pragma once

#include "image/pipeline_progress.h"
#include "progress_line.h"

// convert and merge count two passes over their inputs' bytes, as HEX to BIN counts its two
// passes over its source: the inputs read, then the output written against the size the built
// image takes.
class ImageProgress : public PipelineProgress {
public:
    using PipelineProgress::PipelineProgress;
    // From the watcher, with the bytes of output written so far.
    ProgressSample Sample(uint64_t written) const;
};
