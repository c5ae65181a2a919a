/*
 * Measures a job as two equal halves of the inputs' total size: the bytes read, then the output's
 * share scaled to that total. The job reports its steps while another thread calls Sample, so both
 * sides take the mutex.
 */
#include "image_progress.h"

#include "os/file_kind.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

ImageProgress::ImageProgress(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs) {
        inputs_ += RegularFileSize(input.path).value_or(0);
    }
}

void ImageProgress::InputOpened(FILE* input) {
    struct stat status;
    const int fd = fileno(input);
    std::lock_guard lock(mutex_);
    fd_ = fd;
    size_ = fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                ? static_cast<uint64_t>(status.st_size)
                : 0;
}

void ImageProgress::InputDone() {
    std::lock_guard lock(mutex_);
    read_ += size_;
    // Forgetting the descriptor keeps Sample from asking a closed or reused one.
    fd_ = -1;
    size_ = 0;
}

void ImageProgress::Writing(uint64_t outputSize) {
    std::lock_guard lock(mutex_);
    writing_ = true;
    outputSize_ = outputSize;
}

ProgressSample ImageProgress::Sample(uint64_t written) {
    std::lock_guard lock(mutex_);
    // Inputs that are no files (FIFOs, devices) have no size: the bytes written show instead.
    if (inputs_ == 0)
        return {written, 0};
    if (writing_) {
        const double share =
            outputSize_ ? std::min(1.0, double(written) / double(outputSize_)) : 1.0;
        // With 1000 input bytes and 300 of 600 written this gives 1500 of 2000.
        return {inputs_ + static_cast<uint64_t>(share * double(inputs_)), 2 * inputs_};
    }
    // Moving by 0 only asks for the position; a failure counts as 0.
    const off_t position = fd_ >= 0 ? lseek(fd_, 0, SEEK_CUR) : 0;
    const uint64_t at = position > 0 ? std::min(static_cast<uint64_t>(position), size_) : 0;
    return {std::min(read_ + at, inputs_), 2 * inputs_};
}
