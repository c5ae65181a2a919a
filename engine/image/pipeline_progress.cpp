/*
 * Adds up finished inputs and the position in the open one, under one mutex, so that a thread
 * other than the pipeline's gets a consistent sample.
 */
#include "image/pipeline_progress.h"

#include "os/file_kind.h"
#include "os/stream_position.h"

#include <algorithm>

PipelineProgress::PipelineProgress(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs)
        inputs_ += RegularFileSize(input.path).value_or(0);
}

void PipelineProgress::InputOpened(FILE* input) {
    // Both queries are made before the lock, which then covers only the assignments.
    const int descriptor = StreamDescriptor(input);
    const uint64_t size = RegularFileSize(input).value_or(0);
    std::lock_guard lock(mutex_);
    descriptor_ = descriptor;
    size_ = size;
}

void PipelineProgress::InputDone() {
    std::lock_guard lock(mutex_);
    // Counts the whole size, even if the reader stopped before the end of the file.
    read_ += size_;
    descriptor_ = -1;
    size_ = 0;
}

void PipelineProgress::Writing(uint64_t outputSize) {
    std::lock_guard lock(mutex_);
    writing_ = true;
    outputSize_ = outputSize;
}

PipelineProgress::Sample PipelineProgress::Now() const {
    std::lock_guard lock(mutex_);
    // Both clamps keep `read` from passing `inputs`, for instance when a file has grown since the
    // constructor measured it.
    const uint64_t at = descriptor_ >= 0 ? std::min(DescriptorPosition(descriptor_), size_) : 0;
    return {std::min(read_ + at, inputs_), inputs_, writing_, outputSize_};
}
