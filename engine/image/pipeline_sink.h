// What the image pipeline tells whoever runs it: which input it is reading and when the writing
// starts, so that a front end can show progress. Every call comes from the pipeline's thread.
#pragma once

#include <cstdint>
#include <cstdio>

class PipelineSink {
public:
    virtual ~PipelineSink() = default;
    // `input` is open and being read, until InputDone.
    virtual void InputOpened(FILE* input) = 0;
    virtual void InputDone() = 0;
    // The image is built; about `outputSize` bytes of output follow.
    virtual void Writing(uint64_t outputSize) = 0;
};
