// What the image pipeline tells whoever runs it: which input it is reading and when the writing
// starts, so that a front end can show progress. Every call comes from the pipeline's thread.
#pragma once

#include <cstdint>
#include <cstdio>

class MemoryImage;

class PipelineSink {
public:
    virtual ~PipelineSink() = default;
    // `input` is open and being read, until InputDone.
    virtual void InputOpened(FILE* input) = 0;
    virtual void InputDone() = 0;
    // The input just read holds `part`, before it is merged (a window shows each input's ranges
    // without reading it again).
    virtual void InputRead(const MemoryImage& part) { (void)part; }
    // The image is built; about `outputSize` bytes of output follow.
    virtual void Writing(uint64_t outputSize) = 0;
};
