// A named pipe that the test feeds from the user-interface thread. The test holds it open for
// reading and writing (Linux opens a FIFO that way at once), so a job opening it never blocks, and
// the job's reads wait for what the test writes; closing the test's end gives the job its end of
// file. How much the pipe has taken tells whether a reader is taking it.
#pragma once

#include "test_files.h"

#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <utility>

class FedPipe {
public:
    explicit FedPipe(std::string path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) == 0)
            fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
        capacity_ = fd_ >= 0 ? static_cast<size_t>(fcntl(fd_, F_GETPIPE_SZ)) : 0;
        QObject::connect(&timer_, &QTimer::timeout, [this] { Pump(); });
    }
    ~FedPipe() { Close(); }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Queues bytes behind those not yet taken; they go in as the pipe takes them.
    void Write(const testfiles::Bytes& bytes) {
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        Pump();
        timer_.start(2);
    }
    // After what is queued, keeps the pipe full with `chunk`, over and over, until Close.
    void KeepFull(testfiles::Bytes chunk) {
        filler_ = std::move(chunk);
        Pump();
        timer_.start(2);
    }
    // True once a reader has taken more than the pipe can hold.
    bool Drained() const { return taken_ > capacity_ + filler_.size(); }
    size_t Taken() const { return taken_; }

    // Stops feeding and closes the test's end: the reader sees the end of the file.
    void Close() {
        timer_.stop();
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    void Pump() {
        while (fd_ >= 0) {
            if (done_ == pending_.size()) {
                pending_.clear();
                done_ = 0;
                if (filler_.empty())
                    return;
                pending_ = filler_;
            }
            const ssize_t n = write(fd_, pending_.data() + done_, pending_.size() - done_);
            if (n <= 0)
                return;
            done_ += static_cast<size_t>(n);
            taken_ += static_cast<size_t>(n);
        }
    }

    std::string path_;
    int fd_ = -1;
    size_t capacity_ = 0;
    testfiles::Bytes pending_;
    size_t done_ = 0;
    testfiles::Bytes filler_;
    size_t taken_ = 0;
    QTimer timer_;
};
