// How far an image job has got, for the progress line.
#pragma once

#include "image/image_recipe.h"
#include "image/pipeline_sink.h"
#include "progress_line.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

// convert and merge count two passes over their inputs' bytes, as HEX to BIN counts its two
// passes over its source: the inputs read, then the output written against the size the built
// image takes. The job reports each input and the start of the writing; the watcher reads the
// position of the open input's file descriptor, never its stream.
class ImageProgress : public PipelineSink {
public:
    explicit ImageProgress(const std::vector<ImageInput>& inputs);

    void InputOpened(FILE* input) override;
    void InputDone() override;
    void Writing(uint64_t outputSize) override;
    // From the watcher, with the bytes of output written so far.
    ProgressSample Sample(uint64_t written);

private:
    std::mutex mutex_; // guards everything below against the watcher
    uint64_t inputs_ = 0;
    uint64_t read_ = 0; // the inputs read to the end
    int fd_ = -1;       // the input being read
    uint64_t size_ = 0; // and its size
    bool writing_ = false;
    uint64_t outputSize_ = 0;
};
