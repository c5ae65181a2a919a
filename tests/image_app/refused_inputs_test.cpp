// Inputs that are no regular file (a FIFO, a device, a folder, a socket) and a missing one: the
// window refuses them before anything opens them, in the words of morvane-cli, and goes on
// with the others. A FIFO without a writer blocks whoever opens it; a watchdog opens it for
// writing once the deadline has passed, so that such a fault fails the test instead of hanging it.
#include "cell_state.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "waits.h"

#include <QSignalSpy>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using testfiles::TempDir;

namespace {

// Once kHangMs has passed without release(), opens `fifo` for writing again and again, which
// lets a reader blocked opening it go on; fired() then tells the test it would have hung.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo)
        : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
    ~FifoWatchdog() {
        release();
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool fired() const { return fired_; }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::milliseconds(kHangMs), [&] { return released_; }))
            return;
        fired_ = true;
        // A reader may open the FIFO more than once; each open needs a writer.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return released_; })) {
            const int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    }

    const std::string fifo_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// What morvane-cli says of `input` as an input of a merge: its line without the program's name.
std::string CliLine(const TempDir& dir, const std::string& input) {
    const std::string err = dir / "cli.err";
    EXPECT_EQ(testfiles::Run(std::string(MORVANE_CLI) + " merge '" + (dir / "out.hex") + "' '" +
                             input + "' 2>'" + err + "'"),
              1)
        << input;
    std::string line = testfiles::ReadText(err);
    const std::string name = "morvane-cli: ";
    if (line.rfind(name, 0) == 0)
        line.erase(0, name.size());
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

void MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

} // namespace

// Every refused input in one table, beside a good one: each row says why as morvane-cli does,
// the problem line names the first, the good input is still read, and nothing blocks.
TEST(RefusedInputs, SayWhyAsTheCommandLineDoesWithoutOpeningThem) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, fixtures::Pattern(0x100, 3));
    ASSERT_EQ(mkfifo((dir / "pipe.hex").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.hex");
    MakeSocket(dir / "socket.hex");
    struct Case {
        ImageInput input;
        std::string cliArgument;
        std::string reason; // what the line ends with
    };
    const Case cases[] = {
        {{dir / "pipe.hex", {}}, dir / "pipe.hex", "(a FIFO, not a regular file)"},
        {{"/dev/zero", 0}, "/dev/zero@0", "(a character device, not a regular file)"},
        {{dir / "folder.hex", {}}, dir / "folder.hex", "(a folder, not a regular file)"},
        {{dir / "socket.hex", {}}, dir / "socket.hex", "(a socket, not a regular file)"},
        {{dir / "missing.hex", {}}, dir / "missing.hex", "Can't open the source file."},
    };
    std::vector<ImageInput> inputs;
    for (const Case& c : cases)
        inputs.push_back(c.input);
    inputs.push_back({dir / "boot.bin", 0x08000000});

    FifoWatchdog watchdog(dir / "pipe.hex");
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs(inputs);
    ASSERT_TRUE(finished.wait(kHangMs));
    EXPECT_FALSE(watchdog.fired()) << "something opened the FIFO";

    ASSERT_EQ(window.inputs().rowCount(), int(inputs.size()));
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.cliArgument);
        const std::string expected = CliLine(dir, c.cliArgument);
        EXPECT_TRUE(expected.ends_with(c.reason)) << expected;
        const QModelIndex ranges = window.inputs().index(int(row), InputsModel::Ranges);
        EXPECT_EQ(ranges.data().toString().toStdString(), expected);
        EXPECT_EQ(ranges.data(CellStateRole), int(CellState::Failed));
        EXPECT_EQ(window.inputs().index(int(row), InputsModel::Format).data().toString(), "");
    }
    EXPECT_EQ(window.problem().toStdString(), CliLine(dir, cases[0].cliArgument));
    EXPECT_FALSE(window.image());
    EXPECT_EQ(window.inputs().summaries().back().size, 0x100u);

    // Compared with, each is refused the same way.
    for (const char* name : {"pipe.hex", "folder.hex", "missing.hex"}) {
        SCOPED_TRACE(name);
        window.compareWith(QString::fromStdString(dir / name));
        ASSERT_TRUE(finished.wait(kHangMs));
        EXPECT_EQ(window.problem().toStdString(), CliLine(dir, dir / name));
    }
    EXPECT_FALSE(watchdog.fired()) << "the compare opened the FIFO";
}
