// How far the image pipeline has got, for a front end that shows progress from another thread:
// the bytes of the inputs read (the open input's position) against their sizes, then the size
// of the output the writing has begun. Every front end's progress of an image job is this one.
#pragma once

#include "image/image_recipe.h"
#include "image/pipeline_sink.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

class PipelineProgress : public PipelineSink {
public:
    explicit PipelineProgress(const std::vector<ImageInput>& inputs);

    void InputOpened(FILE* input) override;
    void InputDone() override;
    void Writing(uint64_t outputSize) override;

    struct Sample {
        uint64_t read = 0;       // bytes of the inputs read so far
        uint64_t inputs = 0;     // the inputs' sizes; 0 when none is a file with a size
        bool writing = false;    // the image is built and being written
        uint64_t outputSize = 0; // about the size of the output, once writing
    };
    // From any thread.
    Sample Now() const;

private:
    mutable std::mutex mutex_; // guards everything below against the thread that asks
    uint64_t inputs_ = 0;
    uint64_t read_ = 0;   // the inputs read to the end
    int descriptor_ = -1; // the input being read
    uint64_t size_ = 0;   // and its size
    bool writing_ = false;
    uint64_t outputSize_ = 0;
};
