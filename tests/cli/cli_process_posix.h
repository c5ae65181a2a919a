// How the tests start morvane-cli on Linux: posix_spawn in the test folder, standard output and
// error in files there; and the signals and pseudo-terminals the stop tests hold a job with.
#pragma once

#include "cli_outcome.h"
#include "test_files.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace clitest {

// Sets what a signal does in this process while it lives, and so in the programs it starts.
class SignalDisposition {
public:
    SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigaction(signal, &action, &saved_);
    }
    ~SignalDisposition() { sigaction(signal_, &saved_, nullptr); }
    SignalDisposition(const SignalDisposition&) = delete;
    SignalDisposition& operator=(const SignalDisposition&) = delete;

private:
    int signal_;
    struct sigaction saved_ = {};
};

// A running morvane-cli with standard output and error in files of its folder, and this
// process's environment with the variables of `environment` ("NAME=VALUE" each) set.
class Process {
public:
    Process(const testfiles::TempDir& dir, const std::vector<std::string>& arguments,
            int errFd = -1, const std::vector<std::string>& environment = {})
        : outPath_(dir / ".stdout"), errPath_(dir / ".stderr") {
        std::vector<char*> argv{const_cast<char*>(MORVANE_CLI)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** variable = environ; *variable; ++variable) {
            const std::string_view inherited(*variable);
            const auto replaced = [&](const std::string& added) {
                return inherited.starts_with(added.substr(0, added.find('=') + 1));
            };
            if (std::none_of(environment.begin(), environment.end(), replaced))
                envp.push_back(*variable);
        }
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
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
        if (posix_spawn(&pid_, MORVANE_CLI, &actions, nullptr, argv.data(), envp.data()) != 0)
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

// A pseudo-terminal whose slave side a program writes to or reads from while the test holds the
// master side: standard error read as a user sees it, or an input or output that waits for the
// test, so that a job is held at a known point without any reliance on time.
class Terminal {
public:
    Terminal() {
        // Close-on-exec, so that a program started meanwhile holds no side of a terminal it was
        // not given, and the master sees the end once the program it was given to ends.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        grantpt(master_);
        unlockpt(master_);
        slavePath_ = ptsname(master_);
        slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Terminal() {
        CloseSlave();
        close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int slave() const { return slave_; }
    // The slave side's name, for a program that opens it itself.
    const std::string& slavePath() const { return slavePath_; }
    const std::string& text() const { return text_; }

    // Bytes pass unchanged and a read returns what has arrived, as with a file.
    void MakeRaw() {
        termios settings;
        tcgetattr(master_, &settings);
        cfmakeraw(&settings);
        tcsetattr(master_, TCSANOW, &settings);
    }
    // Closes the test's own slave side, so that the master sees the end once the program has
    // closed its side too.
    void CloseSlave() {
        if (slave_ >= 0)
            close(slave_);
        slave_ = -1;
    }
    // Hands `size` zero bytes to the program reading the slave side.
    bool WriteZeros(size_t size) {
        const std::string zeros(size, '\0');
        return write(master_, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
    }

    // Reads what arrives until `needle` has been seen; false after the deadline.
    bool WaitFor(const std::string& needle) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (text_.find(needle) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            ReadSome(100);
        }
        return true;
    }
    // Reads until nothing more arrives for a while (the writer has ended).
    void Drain() {
        while (ReadSome(200)) {
        }
    }
    // Waits until the program has written to the slave side; false after the deadline.
    bool WaitUntilWritten() const {
        pollfd ready{master_, POLLIN, 0};
        return poll(&ready, 1, 60 * 1000) > 0 && (ready.revents & POLLIN);
    }
    // Reads and drops what arrives until no slave side is open any more (CloseSlave first), and
    // counts it in `total`; false after the deadline.
    bool ReadToTheEnd(size_t& total) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buffer[4096];
        total = 0;
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return true; // EIO: the last slave side has been closed
            total += static_cast<size_t>(n);
        }
        return false;
    }

private:
    bool ReadSome(int milliseconds) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        text_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string text_;
};

} // namespace clitest
