// Turns a fuzzer's input into the streams and files the engine reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzinput {

// A read-only stream over the input bytes; the engine sees an ordinary FILE*.
inline FILE* OpenMemory(const uint8_t* data, size_t size) {
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

// A sink that keeps only the number of bytes written, so large images cost no disk.
inline FILE* OpenCountingSink(size_t* written) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, size_t size) -> ssize_t {
        *static_cast<size_t*>(cookie) += size;
        return static_cast<ssize_t>(size);
    };
    *written = 0;
    return fopencookie(written, "wb", io);
}

// A private folder for the ELF jobs, which open their own files by path; emptied per input.
class Workspace {
public:
    Workspace() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvane-fuzz-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~Workspace() { std::filesystem::remove_all(root_); }

    std::string WriteSource(const uint8_t* data, size_t size) {
        Clear();
        const std::string path = (root_ / "in.elf").string();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        return path;
    }
    std::string Dest(const char* name) const { return (root_ / name).string(); }
    // Every file the operation may write lies in the folder; nothing else may appear.
    bool OnlyExpectedFiles(const std::string& stem) const {
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name != "in.elf" && name.rfind(stem, 0) != 0)
                return false;
        }
        return true;
    }

private:
    void Clear() {
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            std::filesystem::remove_all(entry.path());
    }
    std::filesystem::path root_;
};

} // namespace fuzzinput
