// Runs the built morvane-cli (MORVANE_CLI, its path) in a test folder through fork/exec and
// keeps its exit status and what it printed.
#pragma once

#include "test_files.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace clitest {

struct Outcome {
    int status; // the exit status; 128 + the signal when a signal ended the program
    std::string out;
    std::string err;
};

// A running morvane-cli with standard output and error in files of its folder.
class Process {
public:
    Process(const testfiles::TempDir& dir, const std::vector<std::string>& arguments,
            int errFd = -1)
        : outPath_(dir / ".stdout"), errPath_(dir / ".stderr") {
        std::vector<char*> argv{const_cast<char*>(MORVANE_CLI)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, MORVANE_CLI, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }

    Outcome Wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
            return {-1, "", ""};
        pid_ = -1;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return {code, testfiles::ReadText(outPath_), testfiles::ReadText(errPath_)};
    }

private:
    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
};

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
inline off_t TempSize(const testfiles::TempDir& dir, const std::string& name) {
    const std::string prefix = "." + name + ".";
    for (const std::string& file : FileNames(dir)) {
        struct stat status;
        if (file.starts_with(prefix) && stat((dir / file).c_str(), &status) == 0)
            return status.st_size;
    }
    return -1;
}

// Waits until that temporary file holds at least `size` bytes; false after a generous deadline.
inline bool WaitForTemp(const testfiles::TempDir& dir, const std::string& name, off_t size) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (TempSize(dir, name) < size) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace clitest
