// SIGINT and SIGTERM stop a job as the Stop button does: morvane-cli exits with 130 and the HEX
// file holds complete records only. The jobs read /dev/zero, which never ends, so each is still
// running when the signal arrives; the tests wait for the output to grow, never for a time.
#include "cli_driver.h"
#include "hex_layout.h"
#include "hex_record_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testfiles::TempDir;

constexpr auto kDeadline = std::chrono::seconds(60);

off_t SizeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// Waits until the file at `path` holds at least `size` bytes; false after the deadline.
bool WaitForSize(const std::string& path, off_t size) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (SizeOf(path) < size) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Every line of a stopped HEX file is a whole record the reader accepts, and the end-of-file
// record is missing.
void ExpectCompleteRecordsOnly(const std::string& path) {
    const std::string text = testfiles::ReadText(path);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    FILE* stream = std::fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    HexLayout layout;
    EXPECT_EQ(HexReadLayout(stream, layout), CONV_OK);
    std::fclose(stream);
    EXPECT_EQ(layout.recordCounts[HEX_END_OF_FILE], 0u);
    uint64_t records = 0;
    for (uint64_t count : layout.recordCounts)
        records += count;
    EXPECT_EQ(records, static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')));
}

struct StopCase {
    std::vector<std::string> arguments;
    int signal;
    const char* output;
};

const StopCase kStops[] = {
    {{"bin2hex", "/dev/zero", "out.hex", "--base", "0"}, SIGINT, "out.hex"},
    {{"bin2hex", "/dev/zero", "out.hex", "--base", "0x0800FFF8"}, SIGTERM, "out.hex"},
    {{"swap", "/dev/zero", "out.bin"}, SIGINT, "out.bin"},
    {{"swap", "/dev/zero", "out.bin"}, SIGTERM, "out.bin"},
};

TEST(Stop, ASignalStopsTheJob) {
    for (const StopCase& c : kStops) {
        const std::string call = testing::PrintToString(c.arguments);
        TempDir dir;
        clitest::Process process(dir, c.arguments);
        ASSERT_TRUE(WaitForSize(dir / c.output, 1 << 20)) << call;
        process.Signal(c.signal);
        const clitest::Outcome got = process.Wait();
        EXPECT_EQ(got.status, 130) << call;
        EXPECT_EQ(got.err, std::string("morvane-cli: ") + c.output + ": Error: Stopped by user.\n")
            << call;
        if (std::string(c.output).ends_with(".hex"))
            ExpectCompleteRecordsOnly(dir / c.output);
        else
            EXPECT_EQ(SizeOf(dir / c.output) % 4, 0) << call;
    }
}

// HEX to BIN stops in its scan, before anything is written: the destination, created when the
// job started, stays empty.
TEST(Stop, HexToBinLeavesAnEmptyImage) {
    TempDir dir;
    clitest::Process process(dir, {"hex2bin", "/dev/zero", "out.bin"});
    ASSERT_TRUE(WaitForSize(dir / "out.bin", 0));
    process.Signal(SIGINT);
    const clitest::Outcome got = process.Wait();
    EXPECT_EQ(got.status, 130);
    EXPECT_EQ(got.err, "morvane-cli: out.bin: Error: Stopped by user.\n");
    EXPECT_EQ(SizeOf(dir / "out.bin"), 0);
}

// A pseudo-terminal for a program's standard error, read on the test's side.
class Terminal {
public:
    Terminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~Terminal() {
        close(slave_);
        close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int slave() const { return slave_; }
    const std::string& text() const { return text_; }

    // Reads what arrives until `needle` has been seen; false after the deadline.
    bool WaitFor(const std::string& needle) {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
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
    std::string text_;
};

// On a terminal a job that runs longer than half a second shows its progress, and -q keeps it
// quiet. The quiet job starts first, so when the other shows its line the quiet one has run
// longer than half a second too.
TEST(Stop, ProgressOnATerminalUnlessQuiet) {
    TempDir dir;
    Terminal quietTerminal;
    Terminal terminal;
    clitest::Process quiet(dir, {"-q", "bin2hex", "/dev/zero", "quiet.hex", "--base", "0"},
                           quietTerminal.slave());
    ASSERT_TRUE(WaitForSize(dir / "quiet.hex", 1));
    clitest::Process shown(dir, {"bin2hex", "/dev/zero", "shown.hex", "--base", "0"},
                           terminal.slave());
    ASSERT_TRUE(terminal.WaitFor("/s\033[K"));
    // Reading /dev/zero, which has no size, the line shows the bytes written and the rate.
    const std::regex line("\r[0-9.]+ (B|KiB|MiB|GiB)  [0-9.]+ (B|KiB|MiB|GiB)/s\033\\[K");
    EXPECT_TRUE(std::regex_search(terminal.text(), line)) << terminal.text();

    quiet.Signal(SIGINT);
    shown.Signal(SIGINT);
    EXPECT_EQ(quiet.Wait().status, 130);
    EXPECT_EQ(shown.Wait().status, 130);
    quietTerminal.Drain();
    terminal.Drain();
    // The terminal turns each line feed into CR LF.
    EXPECT_EQ(quietTerminal.text(), "morvane-cli: quiet.hex: Error: Stopped by user.\r\n");
    EXPECT_TRUE(terminal.text().ends_with("\r\033[Kmorvane-cli: shown.hex: Error: Stopped by "
                                          "user.\r\n"))
        << terminal.text();
}

} // namespace
