// Nothing lost: morvane-cli replaces a destination only with a complete result. Every command
// meets every way a job can fail (bad input, truncated input, a write that fails midway, SIGINT,
// SIGTERM and SIGHUP mid-job); each time the existing good destinations stay byte for byte as
// they were and no temporary file is left. A success replaces them; two runs at once leave one
// complete result; a hard link's other name keeps its bytes.
#include "cli_driver.h"
#include "cli_inputs.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#else
// Names a row there, whose signal is never sent (Windows has no SIGHUP).
constexpr int SIGHUP = 1;
#endif

namespace {

using testfiles::Bytes;
using testfiles::TempDir;

constexpr std::int64_t kMiB = 1 << 20;
// The part written to a terminal: more than a terminal holds (up to 640 KiB) and a block.
constexpr size_t kTerminalPart = 2 * kMiB;
// The file-size limit of the failed-write rows: every output of those rows is larger, every
// line on standard error smaller.
constexpr unsigned long kSizeLimit = 1000;

enum class Failure { BadInput, TruncatedInput, WriteFails, Sigint, Sigterm, Sighup };

const char* NameOf(Failure failure) {
    switch (failure) {
    case Failure::BadInput:
        return "bad input";
    case Failure::TruncatedInput:
        return "truncated input";
    case Failure::WriteFails:
        return "write fails midway";
    case Failure::Sigint:
        return "SIGINT";
    case Failure::Sigterm:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

// The signal a row sends, 0 for the other failures.
int SignalOf(Failure failure) {
    switch (failure) {
    case Failure::Sigint:
        return SIGINT;
    case Failure::Sigterm:
        return SIGTERM;
    case Failure::Sighup:
        return SIGHUP;
    default:
        return 0;
    }
}

// The inputs, plus HEX and ELF/AXF files for each kind of failure.
void WriteFolder(const TempDir& dir) {
    clitest::WriteInputs(dir);
    ASSERT_EQ(clitest::Run(dir, {"bin2hex", "random.bin", "random.hex", "--base", "0"}).status, 0);
    const std::string hex = testfiles::ReadText(dir / "random.hex");
    // Cut in the middle of a record, long after the first records.
    testfiles::WriteText(dir / "cut.hex", hex.substr(0, 2000 + 20));
    // Two headers, the second claiming bytes past the end of the file.
    testfiles::WriteFile(dir / "cut.elf", clitest::ElfOf({{0x08000000, clitest::PatternBytes(1500)},
                                                          {0x08001000, Bytes(100, 1), 5000}}));
    // Two headers larger than the size limit in BIN and in HEX, the first smaller than the
    // second, so Multiple mode completes a file before a write fails.
    testfiles::WriteFile(dir / "big.elf",
                         clitest::ElfOf({{0x08000000, clitest::PatternBytes(600)},
                                         {0x08001000, clitest::PatternBytes(5000)}}));
    // Two headers, the second 3.5 GiB of a sparse file: the job runs until a signal stops it.
    const Bytes head =
        clitest::ElfOf({{0x08000000, clitest::PatternBytes(1500)}, {0x10000000, {}, 0xE0000000}});
    testfiles::WriteFile(dir / "long.elf", head);
    std::filesystem::resize_file(dir / "long.elf", head.size() + 0xE0000000ull);
    // A 3 GiB sparse BIN image: BIN to HEX and the swap run on it until a signal stops them.
    testfiles::WriteFile(dir / "long.bin", {});
    std::filesystem::resize_file(dir / "long.bin", 0xC0000000ull);
    // An image larger than a terminal holds (up to 640 KiB), as BIN and as HEX.
    testfiles::WriteFile(dir / "large.bin", clitest::PatternBytes(kTerminalPart));
    ASSERT_EQ(clitest::Run(dir, {"bin2hex", "large.bin", "large.hex", "--base", "0"}).status, 0);
    // Two headers, the second larger than a terminal holds (up to 640 KiB), placed at load
    // addresses.
    testfiles::WriteFile(dir / "two.elf",
                         clitest::ElfOf({{0x08000000, clitest::PatternBytes(1500)},
                                         {0x08100000, clitest::PatternBytes(kTerminalPart)}}));
}

// Where a signalled job is held until the test lets it go on: jobs that read a large sparse file
// need no hold; the others write a terminal the test holds (clitest::Terminal).
enum class Hold {
    None,
    LastOutput, // the last output is a symbolic link to the terminal
};

struct Row {
    std::vector<std::string> arguments;
    Failure failure;
    std::vector<std::string> outputs; // the destinations, existing with good bytes beforehand
    Hold hold = Hold::None;
};

const std::vector<std::string> kBin = {"fw.bin"};
const std::vector<std::string> kHex = {"fw.hex"};
const std::vector<std::string> kBins = {"fw-0.bin", "fw-1.bin"};
const std::vector<std::string> kHexes = {"fw-0.hex", "fw-1.hex"};

const Row kRows[] = {
    {{"hex2bin", "bad.hex", "fw.bin"}, Failure::BadInput, kBin},
    {{"hex2bin", "cut.hex", "fw.bin"}, Failure::TruncatedInput, kBin},
    {{"hex2bin", "random.hex", "fw.bin"}, Failure::WriteFails, kBin},
    // Sources are regular files: the jobs that run until a signal stops them read a large sparse
    // file, or write a terminal that takes no more until the test reads.
    {{"hex2bin", "large.hex", "fw.bin"}, Failure::Sigint, kBin, Hold::LastOutput},
    {{"hex2bin", "large.hex", "fw.bin"}, Failure::Sigterm, kBin, Hold::LastOutput},
    // Any bytes are a BIN image: bin2hex and swap have no bad or truncated input.
    {{"bin2hex", "random.bin", "fw.hex", "--base", "0"}, Failure::WriteFails, kHex},
    {{"bin2hex", "long.bin", "fw.hex", "--base", "0"}, Failure::Sigint, kHex},
    {{"bin2hex", "long.bin", "fw.hex", "--base", "0"}, Failure::Sigterm, kHex},
    {{"bin2hex", "long.bin", "fw.hex", "--base", "0"}, Failure::Sighup, kHex},
    {{"swap", "random.bin", "fw.bin"}, Failure::WriteFails, kBin},
    {{"swap", "long.bin", "fw.bin"}, Failure::Sigint, kBin},
    {{"swap", "long.bin", "fw.bin"}, Failure::Sigterm, kBin},
    {{"elf2bin", "text.elf", "fw.bin", "--all-in-one"}, Failure::BadInput, kBin},
    {{"elf2bin", "cut.elf", "fw.bin", "--all-in-one"}, Failure::TruncatedInput, kBin},
    {{"elf2bin", "cut.elf", "fw.bin", "--multiple"}, Failure::TruncatedInput, kBins},
    {{"elf2bin", "big.elf", "fw.bin", "--all-in-one"}, Failure::WriteFails, kBin},
    {{"elf2bin", "big.elf", "fw.bin", "--multiple"}, Failure::WriteFails, kBins},
    {{"elf2bin", "long.elf", "fw.bin", "--multiple"}, Failure::Sigint, kBins},
    {{"elf2bin", "long.elf", "fw.bin", "--multiple"}, Failure::Sigterm, kBins},
    {{"elf2hex", "text.elf", "fw.hex", "--multiple"}, Failure::BadInput, kHex},
    {{"elf2hex", "cut.elf", "fw.hex", "--all-in-one"}, Failure::TruncatedInput, kHex},
    {{"elf2hex", "cut.elf", "fw.hex", "--multiple"}, Failure::TruncatedInput, kHexes},
    {{"elf2hex", "big.elf", "fw.hex", "--all-in-one"}, Failure::WriteFails, kHex},
    {{"elf2hex", "big.elf", "fw.hex", "--multiple"}, Failure::WriteFails, kHexes},
    {{"elf2hex", "long.elf", "fw.hex", "--multiple"}, Failure::Sigint, kHexes},
    {{"elf2hex", "long.elf", "fw.hex", "--multiple"}, Failure::Sigterm, kHexes},
    {{"convert", "large.bin@0", "fw.bin"}, Failure::Sigint, kBin, Hold::LastOutput},
    {{"convert", "large.bin@0", "fw.hex"}, Failure::Sigterm, kHex, Hold::LastOutput},
    {{"convert", "large.bin@0", "fw.s19"}, Failure::Sighup, {"fw.s19"}, Hold::LastOutput},
    {{"merge", "fw.bin", "small.bin@0x400000", "large.bin@0"},
     Failure::Sigint,
     kBin,
     Hold::LastOutput},
    {{"merge", "fw.s19", "large.bin@0"}, Failure::Sigterm, {"fw.s19"}, Hold::LastOutput},
    {{"elf2bin", "two.elf", "fw.bin", "--load-address", "--multiple"},
     Failure::Sigint,
     kBins,
     Hold::LastOutput},
    {{"elf2hex", "two.elf", "fw.hex", "--load-address", "--multiple"},
     Failure::Sigterm,
     kHexes,
     Hold::LastOutput},
};

// The destination a command's stop line names.
const std::string& DestinationOf(const Row& row) {
    return row.arguments[0] == "merge" ? row.arguments[1] : row.arguments[2];
}

// Every name in the folder with its bytes (the big sparse input by its size alone, a symbolic
// link by what it names).
std::map<std::string, Bytes> Snapshot(const TempDir& dir) {
    std::map<std::string, Bytes> files;
    for (const std::string& name : clitest::FileNames(dir)) {
        if (std::filesystem::is_symlink(dir / name)) {
            const std::string target = std::filesystem::read_symlink(dir / name).string();
            files[name] = Bytes(target.begin(), target.end());
        } else {
            const bool sparse = name == "long.elf" || name == "long.bin";
            const bool fifo = std::filesystem::is_fifo(dir / name);
            files[name] = sparse || fifo ? Bytes{} : testfiles::ReadFile(dir / name);
        }
    }
    return files;
}

#ifndef _WIN32
// Starts the job with the file size limited and SIGXFSZ ignored, so that a write past the limit
// fails instead of ending the program; both are inherited.
clitest::Outcome RunWithSizeLimit(const TempDir& dir, const std::vector<std::string>& arguments) {
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = kSizeLimit;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction savedAction = {};
    sigaction(SIGXFSZ, &ignore, &savedAction);
    setrlimit(RLIMIT_FSIZE, &limited);
    clitest::Process process(dir, arguments);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &savedAction, nullptr);
    return process.Wait();
}

// Signals the job once it is provably mid-job, and lets it go on from where it is held.
clitest::Outcome RunAndSignal(const TempDir& dir, const Row& row, int signal,
                              clitest::Terminal* terminal) {
    const std::vector<std::string>& arguments = row.arguments;
    // The program must start with the signal's default action, however the tests were started.
    const clitest::SignalDisposition byDefault(signal, SIG_DFL);
    clitest::Process process(dir, arguments);
    switch (row.hold) {
    case Hold::None:
        // The temporary file of the last output has grown.
        EXPECT_TRUE(clitest::WaitForTemp(dir, row.outputs.back(), kMiB));
        process.Signal(signal);
        break;
    case Hold::LastOutput:
        // The first output is written; the last one, larger than the terminal holds, waits for
        // the test to read, so the signal comes before the job can end. Read on, the job sees
        // the stop within a block (64 KiB) of what the terminal held: far from the whole part.
        // HEX to BIN writes its image in one piece after its scan: it sees the stop at its end.
        EXPECT_TRUE(terminal->WaitUntilWritten());
        if (row.outputs.size() > 1)
            EXPECT_GE(clitest::TempSize(dir, row.outputs.front()), 0);
        process.Signal(signal);
        terminal->CloseSlave();
        size_t written = 0;
        EXPECT_TRUE(terminal->ReadToTheEnd(written));
        if (row.arguments[0] != "hex2bin")
            EXPECT_LT(written, kTerminalPart) << "the job did not see the stop";
        break;
    }
    return process.Wait();
}

#endif

// A signal or a file-size limit ends the job: POSIX only.
bool NeedsPosix(const Row& row) {
    return SignalOf(row.failure) != 0 || row.failure == Failure::WriteFails;
}

void CheckRow(const Row& row) {
    const std::string call =
        testing::PrintToString(row.arguments) + " (" + NameOf(row.failure) + ")";
    TempDir dir;
    WriteFolder(dir);
    const int signal = SignalOf(row.failure);
    clitest::Outcome got;
#ifdef _WIN32
    for (const std::string& name : row.outputs)
        testfiles::WriteText(dir / name, "last week's good image of " + name);
    const auto before = Snapshot(dir);
    got = clitest::Run(dir, row.arguments);
#else
    std::optional<clitest::Terminal> terminal;
    if (row.hold != Hold::None) {
        terminal.emplace();
        terminal->MakeRaw();
    }
    for (const std::string& name : row.outputs) {
        if (row.hold == Hold::LastOutput && name == row.outputs.back())
            std::filesystem::create_symlink(terminal->slavePath(), dir / name);
        else
            testfiles::WriteText(dir / name, "last week's good image of " + name);
    }
    const auto before = Snapshot(dir);

    if (signal != 0)
        got = RunAndSignal(dir, row, signal, terminal ? &*terminal : nullptr);
    else if (row.failure == Failure::WriteFails)
        got = RunWithSizeLimit(dir, row.arguments);
    else
        got = clitest::Run(dir, row.arguments);
#endif
    if (signal != 0) {
        // Ended by the signal itself, after the stop line.
        EXPECT_EQ(got.status, 128 + signal) << call;
        EXPECT_EQ(got.err, "morvane-cli: " + DestinationOf(row) + ": Error: Stopped by user.\n")
            << call;
    } else {
        EXPECT_EQ(got.status, 1) << call << got.err;
        EXPECT_TRUE(got.err.starts_with("morvane-cli: ")) << call << got.err;
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << call << got.err;
    }
    if (row.failure == Failure::WriteFails) {
        EXPECT_NE(got.err.find("Error: Can't write the destination file."), std::string::npos)
            << call << got.err;
    }
    // Every destination byte for byte as it was, and nothing new in the folder.
    EXPECT_EQ(Snapshot(dir), before) << call;
}

TEST(SafeOutput, AFailureLeavesTheOldDestinationsUntouched) {
    for (const Row& row : kRows)
        if (!NeedsPosix(row))
            CheckRow(row);
}

TEST(SafeOutput, AStopOrAFailedWriteLeavesTheOldDestinationsUntouched) {
    SKIP_ON_WINDOWS("signals, pseudo-terminals and file-size limits");
    for (const Row& row : kRows)
        if (NeedsPosix(row))
            CheckRow(row);
}

// What a row of the limits table puts on the program.
enum class Limit {
    None,
    FullDisk,      // writes past kSizeLimit fail (RLIMIT_FSIZE with SIGXFSZ ignored): ENOSPC's way
    FileSizeLimit, // ulimit -f with SIGXFSZ as it comes: the program's handler ends the job
    Memory,        // ulimit -v: 1 GiB of address space
};

#ifndef _WIN32
// Runs morvane-cli in `dir` with `limit` set in the child alone.
clitest::Outcome RunLimited(const TempDir& dir, const std::vector<std::string>& arguments,
                            Limit limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0)
            _exit(99);
        close(err);
        std::signal(SIGXFSZ, limit == Limit::FullDisk ? SIG_IGN : SIG_DFL);
        const rlimit size{kSizeLimit, kSizeLimit};
        const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
        if ((limit == Limit::FullDisk || limit == Limit::FileSizeLimit) &&
            setrlimit(RLIMIT_FSIZE, &size) != 0)
            _exit(97);
        if (limit == Limit::Memory && setrlimit(RLIMIT_AS, &memory) != 0)
            _exit(97);
        std::vector<char*> argv{const_cast<char*>(MORVANE_CLI)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(MORVANE_CLI, argv.data());
        _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    clitest::Outcome got{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "",
                         testfiles::ReadText(dir / ".stderr")};
    std::filesystem::remove(dir / ".stderr");
    return got;
}

#endif

struct LimitRow {
    std::vector<std::string> arguments;
    Limit limit;
    std::vector<std::string> outputs; // existing with good bytes beforehand
    std::string message;              // what the one line on standard error holds
    int status = 1;
};

constexpr const char* kWriteFailed = "Error: Can't write the destination file.";
constexpr const char* kOverFileSizeLimit = "Error: Can't write the destination file. (the "
                                           "file-size limit (ulimit -f) was reached)";

// Every command that writes, in both ELF modes and at run and load addresses: each output is
// larger than kSizeLimit, and in Multiple mode the first file fits and the second does not.
const std::vector<std::vector<std::string>> kWritingCommands = {
    {"hex2bin", "random.hex", "fw.bin"},
    {"bin2hex", "random.bin", "fw.hex", "--base", "0"},
    {"swap", "random.bin", "fw.bin"},
    {"elf2bin", "big.elf", "fw.bin", "--all-in-one"},
    {"elf2bin", "big.elf", "fw.bin", "--multiple"},
    {"elf2bin", "big.elf", "fw.bin", "--all-in-one", "--load-address"},
    {"elf2bin", "big.elf", "fw.bin", "--multiple", "--load-address"},
    {"elf2hex", "big.elf", "fw.hex", "--all-in-one"},
    {"elf2hex", "big.elf", "fw.hex", "--multiple"},
    {"elf2hex", "big.elf", "fw.hex", "--all-in-one", "--load-address"},
    {"elf2hex", "big.elf", "fw.hex", "--multiple", "--load-address"},
    {"convert", "random.bin@0", "fw.hex"},
    {"convert", "random.bin@0", "fw.bin"},
    {"merge", "fw.s19", "random.bin@0", "small.bin@0x20000"},
};

// The destinations a command of kWritingCommands replaces.
std::vector<std::string> OutputsOf(const std::vector<std::string>& arguments) {
    const std::string& dest = arguments[0] == "merge" ? arguments[1] : arguments[2];
    const bool multiple =
        std::find(arguments.begin(), arguments.end(), "--multiple") != arguments.end();
    if (!multiple)
        return {dest};
    const std::string stem = dest.substr(0, dest.size() - 4),
                      extension = dest.substr(dest.size() - 4);
    return {stem + "-0" + extension, stem + "-1" + extension};
}

std::vector<LimitRow> LimitRows() {
    std::vector<LimitRow> rows;
    for (const auto& arguments : kWritingCommands) {
        rows.push_back({arguments, Limit::FullDisk, OutputsOf(arguments), kWriteFailed});
        rows.push_back({arguments, Limit::FileSizeLimit, OutputsOf(arguments), kOverFileSizeLimit});
    }
    const std::string notRegular = "Error: Can't read the source file. (";
    const std::vector<LimitRow> more = {
        // Out of memory: a fill over the whole address space, as HEX (BIN is bounded first).
        {{"convert", "random.hex", "fw.hex", "--fill", "0xFF", "--fill-range", "0-0xFFFFFFFF"},
         Limit::Memory,
         {"fw.hex"},
         "fw.hex: the image is too big for the memory there is"},
        // Inputs that are no regular file, for reading by every command.
        {{"hex2bin", "/dev/zero", "fw.bin"},
         Limit::None,
         {"fw.bin"},
         notRegular + "a character device, not a regular file)"},
        {{"bin2hex", "/dev/zero", "fw.hex", "--base", "0"},
         Limit::None,
         {"fw.hex"},
         notRegular + "a character device, not a regular file)"},
        {{"swap", "pipe", "fw.bin"},
         Limit::None,
         {"fw.bin"},
         notRegular + "a FIFO, not a regular file)"},
        {{"elf2bin", "pipe", "fw.bin", "--all-in-one"},
         Limit::None,
         {"fw.bin"},
         notRegular + "a FIFO, not a regular file)"},
        {{"elf2hex", "/dev/zero", "fw.hex"},
         Limit::None,
         {"fw.hex"},
         notRegular + "a character device, not a regular file)"},
        {{"convert", "/dev/zero@0", "fw.bin"},
         Limit::None,
         {"fw.bin"},
         "/dev/zero: " + notRegular + "a character device, not a regular file)"},
        {{"merge", "fw.bin", "small.bin@0", "pipe@0x100"},
         Limit::None,
         {"fw.bin"},
         "pipe: " + notRegular + "a FIFO, not a regular file)"},
        {{"info", "/dev/zero"},
         Limit::None,
         {},
         notRegular + "a character device, not a regular file)"},
        {{"info", "pipe"}, Limit::None, {}, notRegular + "a FIFO, not a regular file)"},
        {{"compare", "small.bin@0", "pipe@0"},
         Limit::None,
         {},
         "pipe: " + notRegular + "a FIFO, not a regular file)",
         2},
        {{"compare", "/dev/zero@0", "small.bin@0"},
         Limit::None,
         {},
         "/dev/zero: " + notRegular + "a character device, not a regular file)",
         2},
        // A 4 GiB BIN span, refused as hex2bin refuses one over 128 MiB, its two bytes far apart.
        {{"convert", "sparse.hex", "fw.bin"},
         Limit::None,
         {"fw.bin"},
         "fw.bin: Error: The BIN image would be too big: 0x00000000-0xFFFFFFF1 holds 4096.0 MiB, "
         "more than 128M; its data lies in 2 ranges far apart, 0x00000000-0x00000001 (1 bytes) "
         "and 0xFFFFFFF0-0xFFFFFFF1 (1 bytes) (keep the largest with --crop "
         "0x00000000-0x00000001, or write one BIN per range with --split)"},
        {{"merge", "fw.bin", "sparse.hex", "--max-bin-size", "1G"},
         Limit::None,
         {"fw.bin"},
         "more than 1G"},
        // The bound as it was given, however small.
        {{"merge", "fw.bin", "small.bin@0", "one.bin@0x1000", "--max-bin-size", "1K"},
         Limit::None,
         {"fw.bin"},
         "fw.bin: Error: The BIN image would be too big: 0x00000000-0x00001001 holds 4097 bytes, "
         "more than 1K (keep a part with --crop RANGE, or raise the bound with --max-bin-size)"},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// The inputs of the limits table: those of the commands, a FIFO, and data at the bottom and the
// top of the address space (a 4 GiB BIN span).
void WriteLimitFolder(const TempDir& dir) {
    clitest::WriteInputs(dir);
    ASSERT_EQ(clitest::Run(dir, {"bin2hex", "random.bin", "random.hex", "--base", "0"}).status, 0);
    testfiles::WriteFile(dir / "big.elf",
                         clitest::ElfOf({{0x08000000, clitest::PatternBytes(600)},
                                         {0x08001000, clitest::PatternBytes(5000)}}));
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
#endif
    testfiles::WriteText(dir / "sparse.hex", ":0100000001FE\r\n:02000004FFFFFC\r\n"
                                             ":01FFF000020E\r\n:00000001FF\r\n");
}

// A row that needs what a POSIX system alone gives: a resource limit, /dev/zero or a FIFO.
bool NeedsPosix(const LimitRow& row) {
    return row.limit != Limit::None ||
           std::any_of(row.arguments.begin(), row.arguments.end(), [](const std::string& a) {
               return a.starts_with("/dev/zero") || a.starts_with("pipe");
           });
}

// Runs a row of the limits table: one line and its exit status (1, compare's 2), every old byte of
// every destination in place and no temporary file left.
void CheckLimitRow(const LimitRow& row) {
    const std::string call = testing::PrintToString(row.arguments);
    TempDir dir;
    WriteLimitFolder(dir);
    for (const std::string& name : row.outputs)
        testfiles::WriteText(dir / name, "last week's good image of " + name);
    const auto before = Snapshot(dir);
#ifdef _WIN32
    const clitest::Outcome got = clitest::Run(dir, row.arguments);
#else
    const clitest::Outcome got = RunLimited(dir, row.arguments, row.limit);
#endif
    EXPECT_EQ(got.status, row.status) << call << got.err;
    EXPECT_TRUE(got.err.starts_with("morvane-cli: ")) << call << got.err;
    EXPECT_NE(got.err.find(row.message), std::string::npos) << call << got.err;
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << call << got.err;
    EXPECT_EQ(Snapshot(dir), before) << call;
}

// The command line's limits: a full disk, a file-size limit, too little memory, inputs that are
// no regular file.
TEST(SafeOutput, LimitsEndInOneLineAndLoseNothing) {
    SKIP_ON_WINDOWS("resource limits, FIFOs and /dev/zero");
    for (const LimitRow& row : LimitRows()) {
        // AddressSanitizer reserves terabytes of shadow memory at start: under an address-space
        // limit the program can't start at all.
        if (NeedsPosix(row) && !(row.limit == Limit::Memory && kAddressSanitizer))
            CheckLimitRow(row);
    }
}

// The limits that need no system's help: a BIN span of 4 GiB.
TEST(SafeOutput, BinSpanLimitsEndInOneLineAndLoseNothing) {
    for (const LimitRow& row : LimitRows())
        if (!NeedsPosix(row))
            CheckLimitRow(row);
}

// The links that make two names one file: hard links, and symbolic links but on Windows (MinGW's
// std::filesystem makes none).
enum class Link { Hard, Symbolic };
#ifdef _WIN32
constexpr Link kLinks[] = {Link::Hard};
#else
constexpr Link kLinks[] = {Link::Hard, Link::Symbolic};
#endif

// Numbered names that are one file through a link: refused before anything is written, in both
// ELF placements and both formats; the linked file keeps its bytes.
TEST(SafeOutput, NumberedNamesThatAreOneFileAreRefused) {
    for (const Link link : kLinks) {
        for (const char* command : {"elf2bin", "elf2hex"}) {
            for (const bool loadAddress : {false, true}) {
                const std::string call = std::string(command) + (loadAddress ? " load " : " run ") +
                                         (link == Link::Hard ? "hard" : "symbolic");
                TempDir dir;
                WriteFolder(dir);
                const std::string ext = std::string(command) == "elf2bin" ? ".bin" : ".hex";
                testfiles::WriteText(dir / ("fw-0" + ext), "last week's segment 0");
                if (link == Link::Hard)
                    std::filesystem::create_hard_link(dir / ("fw-0" + ext), dir / ("fw-1" + ext));
                else
                    std::filesystem::create_symlink("fw-0" + ext, dir / ("fw-1" + ext));
                std::vector<std::string> arguments = {command, "big.elf", "fw" + ext, "--multiple"};
                if (loadAddress)
                    arguments.push_back("--load-address");
                const auto before = Snapshot(dir);
                const clitest::Outcome got = clitest::Run(dir, arguments);
                EXPECT_EQ(got.status, 1) << call;
                EXPECT_EQ(got.err, "morvane-cli: fw-1" + ext + ": is the same file as fw-0" + ext +
                                       ": both would be written, give names of their own\n")
                    << call;
                EXPECT_EQ(Snapshot(dir), before) << call;
            }
        }
    }
}

// A success replaces every destination, in the mode it had, and leaves no temporary file; a new
// destination gets the mode a plain create gives.
TEST(SafeOutput, ASuccessReplacesTheDestinations) {
    TempDir dir;
    WriteFolder(dir);
    for (const char* name : {"fw-0.bin", "fw-1.bin"}) {
        testfiles::WriteText(dir / name, "old");
        chmod((dir / name).c_str(), 0640);
    }
    ASSERT_EQ(clitest::Run(dir, {"elf2bin", "big.elf", "fw.bin", "--multiple"}).status, 0);
    EXPECT_EQ(testfiles::ReadFile(dir / "fw-0.bin"), clitest::PatternBytes(600));
    EXPECT_EQ(testfiles::ReadFile(dir / "fw-1.bin"), clitest::PatternBytes(5000));
#ifndef _WIN32 // POSIX permission bits
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(clitest::Run(dir, {"swap", "odd.bin", "new.bin"}).status, 0);
    struct stat status;
    for (const char* name : {"fw-0.bin", "fw-1.bin"}) {
        ASSERT_EQ(stat((dir / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u) << name;
    }
    ASSERT_EQ(stat((dir / "new.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
#else
    ASSERT_EQ(clitest::Run(dir, {"swap", "odd.bin", "new.bin"}).status, 0);
#endif
    for (const std::string& name : clitest::FileNames(dir))
        EXPECT_FALSE(name.starts_with(".")) << name;
}

// A destination that is a hard link to the release image: the release image keeps its bytes.
TEST(SafeOutput, AHardLinkedDestinationLeavesTheOtherNameAlone) {
    TempDir dir;
    WriteFolder(dir);
    testfiles::WriteText(dir / "release.bin", "the released image");
    std::filesystem::create_hard_link(dir / "release.bin", dir / "fw.bin");
    ASSERT_EQ(clitest::Run(dir, {"swap", "small.bin", "fw.bin"}).status, 0);
    EXPECT_EQ(testfiles::ReadText(dir / "release.bin"), "the released image");
    EXPECT_EQ(testfiles::ReadFile(dir / "fw.bin"),
              (Bytes{3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16}));
}

// Two runs writing one destination at once: it ends as one of the two complete results.
TEST(SafeOutput, TwoRunsAtOnceLeaveOneCompleteResult) {
    TempDir dir;
    WriteFolder(dir);
    testfiles::WriteFile(dir / "large.bin", clitest::PatternBytes(8 * kMiB));
    clitest::Process first(dir, {"bin2hex", "large.bin", "fw.hex", "--base", "0"});
    clitest::Process second(dir, {"bin2hex", "large.bin", "fw.hex", "--base", "0x20000000"});
    EXPECT_EQ(first.Wait().status, 0);
    EXPECT_EQ(second.Wait().status, 0);
    const std::string result = testfiles::ReadText(dir / "fw.hex");
    ASSERT_EQ(clitest::Run(dir, {"bin2hex", "large.bin", "a.hex", "--base", "0"}).status, 0);
    ASSERT_EQ(clitest::Run(dir, {"bin2hex", "large.bin", "b.hex", "--base", "0x20000000"}).status,
              0);
    EXPECT_TRUE(result == testfiles::ReadText(dir / "a.hex") ||
                result == testfiles::ReadText(dir / "b.hex"));
}

// A folder the user may not write to: the destination error, and nothing written. As root, the
// program runs as nobody, for whom the folder's mode counts, from a copy in the test folder: the
// build may lie where nobody can't reach it (a clone in /root, mode 0700).
TEST(SafeOutput, AnUnwritableFolderGivesTheDestinationError) {
    SKIP_ON_WINDOWS("POSIX permissions and a change of user");
#ifndef _WIN32
    TempDir dir;
    WriteFolder(dir);
    std::filesystem::create_directory(dir / "locked");
    testfiles::WriteText(dir / "locked/fw.bin", "old");
    chmod(dir.path().c_str(), 0755);
    chmod((dir / "locked").c_str(), 0555);
    const std::vector<std::string> arguments = {"swap", "odd.bin", "locked/fw.bin"};
    clitest::Outcome got;
    if (geteuid() != 0) {
        got = clitest::Run(dir, arguments);
    } else {
        const std::string program = dir / "morvane-cli";
        std::filesystem::copy_file(MORVANE_CLI, program);
        chmod(program.c_str(), 0755);
        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0 ||
                setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
            execl(program.c_str(), program.c_str(), "swap", "odd.bin", "locked/fw.bin", nullptr);
            _exit(98);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        got = {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "",
               testfiles::ReadText(dir / ".stderr")};
    }
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "morvane-cli: locked/fw.bin: Error: Can't create the destination file.\n");
    EXPECT_EQ(testfiles::ReadText(dir / "locked/fw.bin"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "locked"),
                            std::filesystem::directory_iterator()),
              1);
    chmod((dir / "locked").c_str(), 0755);
#endif
}

} // namespace
