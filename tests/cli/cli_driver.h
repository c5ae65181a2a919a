// Runs the built morvane-cli (MORVANE_CLI, its path) in a test folder and keeps its exit status
// and what it printed: through posix_spawn on Linux, CreateProcessW in the Windows build.
#pragma once

#include "cli_outcome.h"
#include "test_files.h"

#ifdef _WIN32
#include "cli_process_windows.h"
#else
#include "cli_process_posix.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace clitest {

inline Outcome Run(const testfiles::TempDir& dir, const std::vector<std::string>& arguments) {
    return Process(dir, arguments).Wait();
}

// The names of the files in `dir` (not the captured output), sorted.
inline std::vector<std::string> FileNames(const testfiles::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name != ".stdout" && name != ".stderr")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The size of the temporary file morvane-cli writes for the destination `name` in `dir` (a
// hidden ".name.XXXXXX" beside it), -1 while there is none.
inline std::int64_t TempSize(const testfiles::TempDir& dir, const std::string& name) {
    const std::string prefix = "." + name + ".";
    for (const std::string& file : FileNames(dir)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(dir.path() / file, error);
        if (file.starts_with(prefix) && !error)
            return static_cast<std::int64_t>(size);
    }
    return -1;
}

// Waits until that temporary file holds at least `size` bytes; false after a generous deadline.
inline bool WaitForTemp(const testfiles::TempDir& dir, const std::string& name, std::int64_t size) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (TempSize(dir, name) < size) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace clitest
