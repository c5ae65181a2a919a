// The stop signals as build tools handle them (what a stop leaves is in safe_output_test.cpp):
// a signal ignored at the start stays ignored, and the progress line makes way for the stop
// line, and a stop during the renames that put the outputs in place is not lost. The jobs read a
// large sparse file, write a terminal that takes no more until the test reads, or wait in a rename
// until the test lets it go (hold_rename.c), so each is still running when the signal arrives; the
// tests wait for the output to grow or for the rename, never for a time.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

using testfiles::TempDir;

#ifdef _WIN32
// A stop comes as a console control event there, which can't be sent to a program under Wine.
TEST(Stop, AnIgnoredSigintStaysIgnored) {
    SKIP_ON_WINDOWS("signals and pseudo-terminals");
}
TEST(Stop, AnIgnoredSigintLetsAnImageJobFinish) {
    SKIP_ON_WINDOWS("signals and pseudo-terminals");
}
TEST(Stop, ProgressOnATerminalUnlessQuiet) {
    SKIP_ON_WINDOWS("signals and pseudo-terminals");
}
TEST(Stop, AStopWhileTheOutputsAreRenamedEndsTheProgramByIt) {
    SKIP_ON_WINDOWS("signals, and renames held through LD_PRELOAD");
}
#else
constexpr std::int64_t kMiB = 1 << 20;

// A SIGINT ignored by whoever started the program (nohup, trap '' INT) stays ignored: the job
// goes on writing after it, and a SIGTERM then stops it.
TEST(Stop, AnIgnoredSigintStaysIgnored) {
    TempDir dir;
    testfiles::WriteFile(dir / "long.bin", {});
    std::filesystem::resize_file(dir / "long.bin", 0xC0000000ull); // 3 GiB, sparse
    const clitest::SignalDisposition ignored(SIGINT, SIG_IGN);     // inherited by the program
    clitest::Process process(dir, {"bin2hex", "long.bin", "out.hex", "--base", "0"});
    ASSERT_TRUE(clitest::WaitForTemp(dir, "out.hex", kMiB));
    process.Signal(SIGINT);
    // The file can only grow by another MiB if the program went on past the signal.
    const std::int64_t seen = clitest::TempSize(dir, "out.hex");
    ASSERT_TRUE(clitest::WaitForTemp(dir, "out.hex", seen + kMiB));
    process.Signal(SIGTERM);
    const clitest::Outcome got = process.Wait();
    EXPECT_EQ(got.status, 128 + SIGTERM);
    EXPECT_EQ(got.err, "morvane-cli: out.hex: Error: Stopped by user.\n");
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"long.bin"});
}

// The same for a job through the memory image, held on a terminal it writes: elf2bin at load
// addresses can't finish before the test reads, gets the ignored SIGINT while it waits, and then
// finishes its work.
TEST(Stop, AnIgnoredSigintLetsAnImageJobFinish) {
    TempDir dir;
    testfiles::WriteFile(dir / "two.elf",
                         clitest::ElfOf({{0x08000000, clitest::PatternBytes(1500)},
                                         {0x08100000, clitest::PatternBytes(2 * kMiB)}}));
    clitest::Terminal terminal;
    terminal.MakeRaw();
    std::filesystem::create_symlink(terminal.slavePath(), dir / "fw-1.bin");
    const clitest::SignalDisposition ignored(SIGINT, SIG_IGN); // inherited by the program
    clitest::Process process(dir, {"elf2bin", "two.elf", "fw.bin", "--load-address", "--multiple"});
    ASSERT_TRUE(terminal.WaitUntilWritten());
    process.Signal(SIGINT);
    terminal.CloseSlave();
    size_t written = 0;
    ASSERT_TRUE(terminal.ReadToTheEnd(written));
    EXPECT_EQ(written, static_cast<size_t>(2 * kMiB));
    const clitest::Outcome got = process.Wait();
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(testfiles::ReadFile(dir / "fw-0.bin"), clitest::PatternBytes(1500));
}

// On a terminal a job that runs longer than half a second shows its progress, and -q keeps it
// quiet. Each job writes a terminal that takes no more until the test reads, so it is still
// running when its line shows. The quiet job starts first, so when the other shows its line the
// quiet one has run longer than half a second too.
TEST(Stop, ProgressOnATerminalUnlessQuiet) {
    const std::string size = "[0-9.]+ (B|KiB|MiB|GiB)";
    struct Row {
        std::vector<std::string> command; // the output's name follows
        std::string line;                 // the progress line, as a pattern
    };
    const Row rows[] = {
        // A source with a size: the line shows the part read, the bytes and the rate.
        {{"bin2hex", "in.bin", "--base", "0"},
         "\r *[0-9]+%  " + size + " of 2.0 MiB  " + size + "/s\033\\[K"},
        // The image commands count their inputs' bytes, once read and once written.
        {{"convert", "in.bin@0"}, "\r *[0-9]+%  " + size + " of 4.0 MiB  " + size + "/s\033\\[K"},
        // ELF at load addresses: the output written against what it will hold.
        {{"elf2bin", "in.elf", "--load-address"},
         "\r *[0-9]+%  " + size + " of 2.0 MiB  " + size + "/s\033\\[K"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command[0]);
        TempDir dir;
        testfiles::WriteFile(dir / "in.bin", clitest::PatternBytes(2 * kMiB));
        testfiles::WriteFile(dir / "in.elf",
                             clitest::ElfOf({{0x08000000, clitest::PatternBytes(2 * kMiB)}}));
        struct Held {
            explicit Held(std::string output) : name(std::move(output)) {}
            std::string name;
            clitest::Terminal output; // the job's output, read only at the end
            clitest::Terminal err;
        };
        Held quietJob("quiet.hex"), shownJob("shown.hex");
        auto start = [&](Held& held, bool quiet) {
            held.output.MakeRaw();
            std::filesystem::create_symlink(held.output.slavePath(), dir / held.name);
            std::vector<std::string> arguments = row.command;
            arguments.push_back(held.name);
            if (quiet)
                arguments.insert(arguments.begin(), "-q");
            return std::make_unique<clitest::Process>(dir, arguments, held.err.slave());
        };
        const auto quiet = start(quietJob, true);
        ASSERT_TRUE(quietJob.output.WaitUntilWritten());
        const auto shown = start(shownJob, false);
        ASSERT_TRUE(shownJob.err.WaitFor("/s\033[K"));
        EXPECT_TRUE(std::regex_search(shownJob.err.text(), std::regex(row.line)))
            << shownJob.err.text();

        quiet->Signal(SIGINT);
        shown->Signal(SIGINT);
        for (Held* held : {&quietJob, &shownJob}) {
            held->output.CloseSlave();
            size_t written = 0;
            ASSERT_TRUE(held->output.ReadToTheEnd(written));
        }
        EXPECT_EQ(quiet->Wait().status, 128 + SIGINT);
        EXPECT_EQ(shown->Wait().status, 128 + SIGINT);
        quietJob.err.Drain();
        shownJob.err.Drain();
        // The terminal turns each line feed into CR LF.
        EXPECT_EQ(quietJob.err.text(), "morvane-cli: quiet.hex: Error: Stopped by user.\r\n");
        EXPECT_TRUE(shownJob.err.text().ends_with(
            "\r\033[Kmorvane-cli: shown.hex: Error: Stopped by user.\r\n"))
            << shownJob.err.text();
    }
}

// The test's side of hold_rename.c, which morvane-cli loads: a pipe on which the program tells
// that a rename is about to run, and one whose end lets every rename go.
class RenameHold {
public:
    RenameHold() {
        pipe2(told_, O_CLOEXEC);
        pipe2(go_, O_CLOEXEC);
        // The program's ends are inherited.
        fcntl(told_[1], F_SETFD, 0);
        fcntl(go_[0], F_SETFD, 0);
    }
    ~RenameHold() {
        for (int* ends : {told_, go_}) {
            Close(ends[0]);
            Close(ends[1]);
        }
    }
    RenameHold(const RenameHold&) = delete;
    RenameHold& operator=(const RenameHold&) = delete;

    // What the program is started with. An AddressSanitizer build wants its runtime loaded first
    // and is told that the preloaded library comes first on purpose.
    std::vector<std::string> Environment() const {
        const char* options = std::getenv("ASAN_OPTIONS");
        return {"LD_PRELOAD=" HOLD_RENAME_LIBRARY,
                "HOLD_RENAME_FDS=" + std::to_string(told_[1]) + "," + std::to_string(go_[0]),
                "ASAN_OPTIONS=" + std::string(options ? options : "") +
                    ":verify_asan_link_order=0"};
    }
    // Once the program has started, only it holds its ends: the test sees the end if it dies.
    void CloseProgramEnds() {
        Close(told_[1]);
        Close(go_[0]);
    }
    // Waits until the program is about to rename; false after the deadline or if it ended.
    bool WaitForRename() const {
        pollfd ready{told_[0], POLLIN, 0};
        char byte;
        return poll(&ready, 1, 60 * 1000) > 0 && read(told_[0], &byte, 1) == 1;
    }
    // Lets this rename and every later one go.
    void Release() { Close(go_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    int told_[2] = {-1, -1};
    int go_[2] = {-1, -1};
};

// A stop that arrives while the finished outputs are renamed into place is held back until the
// renames are done (so the outputs are whole) and then ends the program by its signal with the
// stop line, so that a shell loop or make still sees the stop. Each job is held in its first
// rename while the signal is sent; the outputs are compared with those of a run left alone.
TEST(Stop, AStopWhileTheOutputsAreRenamedEndsTheProgramByIt) {
    struct Row {
        int signal;
        std::vector<std::string> command; // the destination third
        std::vector<std::string> outputs;
    };
    const Row rows[] = {
        {SIGTERM, {"elf2bin", "in.elf", "fw.bin", "--multiple"}, {"fw-0.bin", "fw-1.bin"}},
        {SIGINT, {"bin2hex", "in.bin", "fw.hex", "--base", "0"}, {"fw.hex"}},
        {SIGHUP, {"convert", "in.bin@0", "fw.srec"}, {"fw.srec"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command[0]);
        TempDir alone, held;
        for (const TempDir* dir : {&alone, &held}) {
            testfiles::WriteFile(*dir / "in.bin", clitest::PatternBytes(64 * 1024));
            testfiles::WriteFile(*dir / "in.elf",
                                 clitest::ElfOf({{0x08000000, clitest::PatternBytes(1500)},
                                                 {0x08100000, clitest::PatternBytes(3000)}}));
        }
        ASSERT_EQ(clitest::Run(alone, row.command).status, 0);

        RenameHold hold;
        const clitest::SignalDisposition byDefault(row.signal, SIG_DFL);
        clitest::Process process(held, row.command, -1, hold.Environment());
        hold.CloseProgramEnds();
        ASSERT_TRUE(hold.WaitForRename());
        process.Signal(row.signal);
        hold.Release();
        const clitest::Outcome got = process.Wait();
        EXPECT_EQ(got.status, 128 + row.signal) << got.err;
        EXPECT_EQ(got.err, "morvane-cli: " + row.command[2] + ": Error: Stopped by user.\n");
        for (const std::string& name : row.outputs)
            EXPECT_EQ(testfiles::ReadFile(held / name), testfiles::ReadFile(alone / name)) << name;
        EXPECT_EQ(clitest::FileNames(held), clitest::FileNames(alone));
    }
}

#endif

} // namespace
