// The bench driver's ELF and swap commands: the ELF info lines, exit codes and messages.
#include "engine_run_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases run in table order in one folder, and the checks after the loop look at files that the
// cases left there.
TEST(ElfEngineRun, Commands) {
    testfiles::TempDir dir;
    const std::string data = ELF_TEST_DATA;
    testfiles::WriteFile(dir / "in.bin", {1, 2, 3, 4, 5, 6});
    // 64 bytes are enough for an ELF header, so the file is refused for its content and not for
    // being too short.
    testfiles::WriteText(dir / "text.elf", std::string(64, 'x'));
    struct {
        std::string arguments;
        Outcome expected;
    } const cases[] = {
        {"elfinfo " + data + "/ram-le.elf",
         {0,
          "Segment Number = 3\n"
          "Segment - 0: Addr = 0x20000064  Len = 0x10\n"
          "Segment - 1: Addr = 0x20000000  Len = 0x74\n"
          "Segment - 2: Addr = 0x20001000  Len = 0x17\n",
          ""}},
        {"elfinfo " + data + "/flash-le.elf",
         {0,
          "Segment Number = 2\n"
          "Segment - 0: Addr = 0x08000000  Len = 0x64\n"
          "Segment - 1: Addr = 0x20000000  Len = 0x17\n"
          "Segment - 3: Not available\n",
          ""}},
        {"elfinfo text.elf", {1, "", "Error: The supplied ELF/AXF file is invalid.\n"}},
        {"elfinfo missing.elf", {1, "", "Error: Can't open the source file.\n"}},
        {"elf2bin " + data + "/ram-le.elf all.bin 1", {0, "", ""}},
        {"elf2hex " + data + "/ram-le.elf fw.hex 0", {0, "", ""}},
        {"elf2bin " + data + "/flash-le.elf all.bin 1",
         {1, "",
          "Error: The generated BIN file from the supplied ELF/AXF file is too big (>128M). "
          "Please contact us.\n"}},
        {"elf2hex " + data + "/ram-le.elf x.hex 2",
         {1, "", "Error: The choice must be 0 (Multiple) or 1 (All In One).\n"}},
        {"elf2bin " + data + "/ram-le.elf /dev/full 1",
         {1, "", "Error: Can't write the destination file.\n"}},
        {"swap in.bin out.bin", {0, "", ""}},
        {"swap . out2.bin", {1, "", "Error: Can't read the source file.\n"}},
    };
    for (const auto& c : cases) {
        // The whole of both output streams is compared, so an extra message fails the case even
        // when the exit code is right.
        const Outcome got = Drive(dir, c.arguments);
        EXPECT_EQ(got.status, c.expected.status) << c.arguments;
        EXPECT_EQ(got.out, c.expected.out) << c.arguments;
        EXPECT_EQ(got.err, c.expected.err) << c.arguments;
    }
    // Each group of four bytes is reversed, and so is the shorter rest: 1 2 3 4 becomes 4 3 2 1,
    // and 5 6 becomes 6 5.
    EXPECT_EQ(testfiles::ReadFile(dir / "out.bin"), (testfiles::Bytes{4, 3, 2, 1, 6, 5}));
    // The image runs from the lowest address, 0x20000000, to the end of the last segment,
    // 0x20001000 + 0x17. The later case that is refused as too big names the same file and must
    // leave it as it was.
    EXPECT_EQ(testfiles::ReadFile(dir / "all.bin").size(), 0x1017u);
    // Three segments are numbered from 0, so -2 is the last file.
    EXPECT_TRUE(std::filesystem::exists(dir / "fw-2.hex"));
}

} // namespace
