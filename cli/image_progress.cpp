#include "image_progress.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

uint64_t ImageOutputSize(const MemoryImage& image, ImageFormat format, unsigned recordLength) {
    if (format == ImageFormat::Bin)
        return image.end() - image.lowest();
    // A record line carries its bytes as two digits each, and its type, count, address and
    // checksum: 12 more characters in HEX, 15 in an S3 record (line feeds included).
    const uint64_t extra = format == ImageFormat::Hex ? 12 : 15;
    return image.byteCount() * (2 * recordLength + extra) / recordLength;
}

ImageProgress::ImageProgress(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs) {
        struct stat status;
        if (stat(input.path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            inputs_ += static_cast<uint64_t>(status.st_size);
    }
}

ImageProgress::Reading::Reading(ImageProgress* progress, FILE* input) : progress_(progress) {
    if (progress_ == nullptr)
        return;
    struct stat status;
    const int fd = fileno(input);
    std::lock_guard lock(progress_->mutex_);
    progress_->fd_ = fd;
    progress_->size_ = fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                           ? static_cast<uint64_t>(status.st_size)
                           : 0;
}

ImageProgress::Reading::~Reading() {
    if (progress_ == nullptr)
        return;
    std::lock_guard lock(progress_->mutex_);
    progress_->read_ += progress_->size_;
    progress_->fd_ = -1;
    progress_->size_ = 0;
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
        return {inputs_ + static_cast<uint64_t>(share * double(inputs_)), 2 * inputs_};
    }
    const off_t position = fd_ >= 0 ? lseek(fd_, 0, SEEK_CUR) : 0;
    const uint64_t at = position > 0 ? std::min(static_cast<uint64_t>(position), size_) : 0;
    return {std::min(read_ + at, inputs_), 2 * inputs_};
}
