// Turns a fuzzer's input into the streams and files the engine reads, and checks what the engine
// left behind. A failed check aborts, which libFuzzer reports as a finding with the input.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/types.h>

namespace fuzzinput {

// The stop flag the engine polls: nothing stops a fuzz run.
inline const std::atomic<bool> kNoStop{false};

// Stops the run with a message naming the broken expectation.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
inline void Check(bool condition, const char* what) {
    if (!condition)
        Fail(what);
}

// A read-only stream over bytes that behaves like a regular file: it seeks anywhere, also past
// the end, where reads find the end of the file. (fmemopen refuses such seeks.)
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {
        cookie_io_functions_t io{};
        io.read = &Read;
        io.seek = &Seek;
        stream_ = fopencookie(this, "rb", io);
        if (stream_ == nullptr)
            Fail("fopencookie");
    }
    ~MemoryFile() { std::fclose(stream_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    FILE* get() const { return stream_; }

private:
    static ssize_t Read(void* cookie, char* buffer, size_t size) {
        auto* self = static_cast<MemoryFile*>(cookie);
        if (static_cast<uint64_t>(self->position_) >= self->size_)
            return 0;
        const size_t n = std::min(size, self->size_ - static_cast<size_t>(self->position_));
        std::memcpy(buffer, self->data_ + self->position_, n);
        self->position_ += static_cast<off64_t>(n);
        return static_cast<ssize_t>(n);
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<MemoryFile*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? self->position_
                                                  : static_cast<off64_t>(self->size_);
        if (base + *offset < 0)
            return -1;
        self->position_ = *offset = base + *offset;
        return 0;
    }

    const uint8_t* data_;
    size_t size_;
    off64_t position_ = 0;
    FILE* stream_;
};

// A destination that keeps only the number of bytes written and a hash of them, so large images
// cost neither disk nor memory. The hash takes 8 bytes a step and does not depend on how the
// stream cuts the bytes into writes.
class HashingSink {
public:
    HashingSink() {
        cookie_io_functions_t io{};
        io.write = &Write;
        stream_ = fopencookie(this, "wb", io);
        if (stream_ == nullptr)
            Fail("fopencookie");
    }
    ~HashingSink() { Close(); }
    HashingSink(const HashingSink&) = delete;
    HashingSink& operator=(const HashingSink&) = delete;
    FILE* get() const { return stream_; }
    // Flushes what the stream still buffers; size() and hash() are final afterwards.
    void Close() {
        if (stream_ != nullptr)
            std::fclose(stream_);
        stream_ = nullptr;
    }
    uint64_t size() const { return size_; }
    uint64_t hash() const {
        uint64_t tail = 0;
        std::memcpy(&tail, pending_, size_ % 8);
        return Mix(Mix(hash_, tail), size_);
    }

private:
    static uint64_t Mix(uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        return hash ^ hash >> 29;
    }
    static ssize_t Write(void* cookie, const char* buffer, size_t size) {
        auto* self = static_cast<HashingSink*>(cookie);
        for (size_t i = 0; i < size;) {
            const size_t held = self->size_ % 8;
            if (held == 0 && size - i >= 8) {
                uint64_t word;
                std::memcpy(&word, buffer + i, 8);
                self->hash_ = Mix(self->hash_, word);
                self->size_ += 8;
                i += 8;
                continue;
            }
            self->pending_[held] = buffer[i++];
            if (++self->size_ % 8 == 0) {
                uint64_t word;
                std::memcpy(&word, self->pending_, 8);
                self->hash_ = Mix(self->hash_, word);
            }
        }
        return static_cast<ssize_t>(size);
    }

    FILE* stream_;
    uint64_t size_ = 0;
    uint64_t hash_ = 0;
    char pending_[8] = {};
};

// A private folder for the jobs that open their own files by path; emptied per input.
class Workspace {
public:
    Workspace() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            Fail("mkdtemp");
        root_ = pattern;
    }
    ~Workspace() { std::filesystem::remove_all(root_); }

    // Empties the folder and writes the source file into it.
    std::string WriteSource(const uint8_t* data, size_t size) {
        Clear();
        return WriteFile(kSource, data, size);
    }
    void Clear() {
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            std::filesystem::remove_all(entry.path());
    }
    // Writes the file `name` into the folder; gives its path.
    std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
        const std::string path = Path(name);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
            Fail("writing an input file");
        return path;
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    // The names of the files in the folder besides the source.
    std::set<std::string> Outputs() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            if (entry.path().filename() != kSource)
                names.insert(entry.path().filename().string());
        }
        return names;
    }

private:
    static constexpr const char* kSource = "in.elf";
    std::filesystem::path root_;
};

} // namespace fuzzinput
