// Streams that misbehave on purpose: a source whose reads fail, and a named pipe whose reader
// asks for a stop part-way through the output.
#pragma once

#include "test_files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace elftest {

using testfiles::Bytes;

// A readable, seekable stream that serves `bytes` and then fails every read with an I/O error
// instead of reporting the end of the file.
#ifdef _WIN32
// No cookie streams and no named pipes in the file system: the tests that use these are skipped
// there (SKIP_ON_WINDOWS); the stand-ins only let them build.
class FailingSource {
public:
    explicit FailingSource(Bytes) {}
    FILE* get() const { return nullptr; }
};
class StoppingReader {
public:
    StoppingReader(std::string path, size_t, std::atomic<bool>&) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    const Bytes& Finish() { return received_; }

private:
    std::string path_;
    Bytes received_;
};
#else
class FailingSource {
public:
    explicit FailingSource(Bytes bytes) : bytes_(std::move(bytes)) {
        cookie_io_functions_t io{};
        io.read = &Read;
        io.seek = &Seek;
        stream_ = fopencookie(this, "rb", io);
    }
    ~FailingSource() { std::fclose(stream_); }
    FailingSource(const FailingSource&) = delete;
    FailingSource& operator=(const FailingSource&) = delete;
    FILE* get() const { return stream_; }

private:
    static ssize_t Read(void* cookie, char* buffer, size_t size) {
        auto* self = static_cast<FailingSource*>(cookie);
        if (self->position_ >= self->bytes_.size()) {
            errno = EIO;
            return -1;
        }
        const size_t n = std::min(size, self->bytes_.size() - self->position_);
        std::memcpy(buffer, self->bytes_.data() + self->position_, n);
        self->position_ += n;
        return static_cast<ssize_t>(n);
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<FailingSource*>(cookie);
        if (whence == SEEK_CUR)
            *offset += static_cast<off64_t>(self->position_);
        else if (whence == SEEK_END)
            *offset += static_cast<off64_t>(self->bytes_.size());
        self->position_ = static_cast<size_t>(*offset);
        return 0;
    }

    Bytes bytes_;
    size_t position_ = 0;
    FILE* stream_;
};

// A named pipe read on its own thread: the reader takes `before` bytes, sets `flag`, then reads
// to the end. A writer into a full pipe waits for the reader, so the engine cannot finish a large
// output before the flag is set; what it wrote is returned by Finish.
class StoppingReader {
public:
    StoppingReader(std::string path, size_t before, std::atomic<bool>& flag)
        : path_(std::move(path)) {
        mkfifo(path_.c_str(), 0600);
        thread_ = std::thread([this, before, &flag] {
            const int fd = open(path_.c_str(), O_RDONLY);
            char buffer[4096];
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                received_.insert(received_.end(), buffer, buffer + n);
                if (received_.size() >= before)
                    flag = true;
            }
            close(fd);
        });
    }
    ~StoppingReader() { Finish(); }
    StoppingReader(const StoppingReader&) = delete;
    StoppingReader& operator=(const StoppingReader&) = delete;

    const std::string& path() const { return path_; }

    // Waits for the reader. If the writer never opened the pipe, a writer opened here lets the
    // reader's open return.
    const Bytes& Finish() {
        if (thread_.joinable()) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
            thread_.join();
        }
        return received_;
    }

private:
    std::string path_;
    Bytes received_;
    std::thread thread_;
};
#endif

} // namespace elftest
