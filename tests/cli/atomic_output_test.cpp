// The output files of morvane-cli and the window's jobs (one output set for both): a destination is
// replaced only by a complete file, with the permissions and link behaviour of a plain write, and
// nothing is left behind otherwise.
#include "cli_driver.h"
#include "core/atomic_output.h"
#include "core/output_set.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using testfiles::Bytes;
using testfiles::TempDir;

mode_t ModeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void Write(AtomicOutput& out, const std::string& text) {
    ASSERT_NE(out.stream(), nullptr);
    std::fputs(text.c_str(), out.stream());
}

TEST(AtomicOutput, ANewFileAppearsOnlyOnCommit) {
    TempDir dir;
    const mode_t mask = umask(027);
    AtomicOutput out;
    ASSERT_TRUE(out.Open(dir / "new.bin", "wb"));
    Write(out, "bytes");
    // Until the commit the destination does not exist; the temporary file sits beside it.
    EXPECT_EQ(clitest::FileNames(dir).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
    EXPECT_TRUE(out.Commit());
    umask(mask);
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"new.bin"});
    EXPECT_EQ(testfiles::ReadText(dir / "new.bin"), "bytes");
#ifndef _WIN32
    EXPECT_EQ(ModeOf(dir / "new.bin"), 0640u); // POSIX permission bits
#endif
}

TEST(AtomicOutput, AnExistingFileKeepsItsModeAndIsReplacedWhole) {
    SKIP_ON_WINDOWS("POSIX permission bits");
    TempDir dir;
    testfiles::WriteText(dir / "old.bin", "old bytes");
    chmod((dir / "old.bin").c_str(), 0604);
    {
        AtomicOutput out;
        ASSERT_TRUE(out.Open(dir / "old.bin", "wb"));
        Write(out, "half");
        // Going out of scope abandons the output.
    }
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"old.bin"});
    EXPECT_EQ(testfiles::ReadText(dir / "old.bin"), "old bytes");

    AtomicOutput out;
    ASSERT_TRUE(out.Open(dir / "old.bin", "wb"));
    Write(out, "new bytes");
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(testfiles::ReadText(dir / "old.bin"), "new bytes");
    EXPECT_EQ(ModeOf(dir / "old.bin"), 0604u);
}

// A hard link is replaced, so its other name keeps the old bytes; a symbolic link is followed,
// so the file it names gets the new bytes and the link stays.
TEST(AtomicOutput, Links) {
    SKIP_ON_WINDOWS("symbolic links (MinGW's std::filesystem makes none)");
    TempDir dir;
    testfiles::WriteText(dir / "release.bin", "release");
    std::filesystem::create_hard_link(dir / "release.bin", dir / "hard.bin");
    testfiles::WriteText(dir / "target.bin", "target");
    std::filesystem::create_symlink("target.bin", dir / "soft.bin");
    for (const char* name : {"hard.bin", "soft.bin"}) {
        AtomicOutput out;
        ASSERT_TRUE(out.Open(dir / name, "wb"));
        Write(out, "new");
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(testfiles::ReadText(dir / "release.bin"), "release");
    EXPECT_EQ(testfiles::ReadText(dir / "hard.bin"), "new");
    EXPECT_EQ(testfiles::ReadText(dir / "target.bin"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "soft.bin"));
    EXPECT_EQ(clitest::FileNames(dir),
              (std::vector<std::string>{"hard.bin", "release.bin", "soft.bin", "target.bin"}));
}

// A device is written directly: /dev/null takes everything, /dev/full fails when the stream is
// closed, which Commit reports.
TEST(AtomicOutput, DevicesAreWrittenDirectly) {
    SKIP_ON_WINDOWS("/dev/null and /dev/full");
    AtomicOutput null;
    ASSERT_TRUE(null.Open("/dev/null", "wb"));
    Write(null, "gone");
    EXPECT_TRUE(null.Commit());
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    AtomicOutput full;
    ASSERT_TRUE(full.Open("/dev/full", "wb"));
    Write(full, "no room");
    EXPECT_FALSE(full.Commit());
}

TEST(AtomicOutput, AFolderThatCantTakeTheFileFailsToOpen) {
    TempDir dir;
    AtomicOutput out;
    EXPECT_FALSE(out.Open(dir / "no/such/folder.bin", "wb"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(out.Open(dir.path().string() + "/", "wb"));
    EXPECT_EQ(out.stream(), nullptr);
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(clitest::FileNames(dir).empty());
}

// What a signal handler calls: every temporary file not yet committed goes, the committed file
// stays.
TEST(AtomicOutput, OutstandingTemporaryFilesCanBeRemoved) {
    TempDir dir;
    AtomicOutput done;
    ASSERT_TRUE(done.Open(dir / "done.bin", "wb"));
    Write(done, "done");
    ASSERT_TRUE(done.Commit());
    AtomicOutput first;
    AtomicOutput second;
    ASSERT_TRUE(first.Open(dir / "a.bin", "wb"));
    ASSERT_TRUE(second.Open(dir / "b.bin", "wb"));
    // The stream handed over is closed by its taker; the name stays registered.
    std::fclose(second.Release());
    EXPECT_EQ(clitest::FileNames(dir).size(), 3u);
    RemoveOutstandingOutputs();
#ifdef _WIN32
    std::fclose(first.Release()); // a removed file's name goes when its last handle closes
#endif
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"done.bin"});
    EXPECT_FALSE(second.Commit());
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"done.bin"});
}

// A set puts its outputs in place together: a close that fails on the last one (its last buffer
// meets a full disk) leaves the earlier ones unrenamed, every old byte in place and no temporary
// file; a set that succeeds replaces them all.
TEST(OutputSet, CommitsAllOrNothing) {
    SKIP_ON_WINDOWS("/dev/full");
    TempDir dir;
    testfiles::WriteText(dir / "fw-0.bin", "old 0");
    OutputSet failing;
    FILE* first = failing.Open(dir / "fw-0.bin", "wb");
    FILE* full = failing.Open("/dev/full", "wb"); // a device is written directly
    ASSERT_NE(first, nullptr);
    ASSERT_NE(full, nullptr);
    std::fputs("new 0", first);
    std::fputs("buffered until the close", full);
    EXPECT_FALSE(failing.CommitAll());
    EXPECT_EQ(failing.current(), "/dev/full");
    EXPECT_EQ(testfiles::ReadText(dir / "fw-0.bin"), "old 0");
    EXPECT_EQ(clitest::FileNames(dir), std::vector<std::string>{"fw-0.bin"});

    OutputSet succeeding;
    for (const char* name : {"fw-0.bin", "fw-1.bin"})
        std::fputs(name, succeeding.Open(dir / name, "wb"));
    EXPECT_EQ(succeeding.names().size(), 2u);
    EXPECT_TRUE(succeeding.CommitAll());
    EXPECT_EQ(testfiles::ReadText(dir / "fw-0.bin"), "fw-0.bin");
    EXPECT_EQ(testfiles::ReadText(dir / "fw-1.bin"), "fw-1.bin");
    EXPECT_EQ(clitest::FileNames(dir), (std::vector<std::string>{"fw-0.bin", "fw-1.bin"}));
}

} // namespace
