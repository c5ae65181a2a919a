// The bench driver: its commands, its report lines and its exit codes.
#include "engine_run_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The order of the cases matters: the first one makes out.hex, which the hexinfo and hex2bin cases
// after it read.
TEST(EngineRun, RunsEachCommand) {
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "in.bin", {1, 2, 3, 4});
    // An end record alone is a valid file. It holds no data, so hexinfo reports 0 for both length
    // and base.
    testfiles::WriteText(dir / "empty.hex", ":00000001FF\r\n");
    // The bytes before the checksum add up to 1, which calls for FF. FE is one off, so only the
    // checksum is wrong.
    testfiles::WriteText(dir / "bad.hex", ":0100000000FE\r\n");
    struct {
        const char* arguments;
        Outcome expected;
    } const cases[] = {
        {"bin2hex in.bin out.hex 0x8000000", {0, "", ""}},
        {"hexinfo out.hex", {0, "Total Length\t=     0x4\nBase Address\t=     0x08000000\n", ""}},
        {"hexinfo empty.hex", {0, "Total Length\t=     0x0\nBase Address\t=     0x00000000\n", ""}},
        {"hex2bin out.hex back.bin", {0, "", ""}},
        {"bin2hex in.bin /dev/full 0", {1, "", "Error: Can't write the destination file.\n"}},
        {"bin2hex in.bin x.hex FF", {1, "", "Error: The specified base address is invalid.\n"}},
        {"bin2hex in.bin x.hex 0xFFFFFFFE",
         {1, "", "Error: The address exceeds the 4G addressing limitation.\n"}},
        {"hex2bin missing.hex x.bin", {1, "", "Error: Can't open the source file.\n"}},
        {"hex2bin out.hex no/such/folder.bin",
         {1, "", "Error: Can't create the destination file.\n"}},
        {"hex2bin . x.bin", {1, "", "Error: Can't read the source file.\n"}},
        {"hexinfo bad.hex", {1, "", "Error: The supplied HEX file is invalid.\n"}},
    };
    for (const auto& c : cases) {
        const Outcome got = Drive(dir, c.arguments);
        EXPECT_EQ(got.status, c.expected.status) << c.arguments;
        EXPECT_EQ(got.out, c.expected.out) << c.arguments;
        EXPECT_EQ(got.err, c.expected.err) << c.arguments;
    }
    // The base address 0x8000000 isn't padded out in the binary: back.bin starts at the first data
    // byte and equals the input.
    EXPECT_EQ(testfiles::ReadFile(dir / "back.bin"), testfiles::Bytes({1, 2, 3, 4}));
}

TEST(EngineRun, RefusesWrongUsage) {
    testfiles::TempDir dir;
    // In turn: no command, an unknown one, one argument too few and one too many.
    for (const char* arguments : {"", "nosuch a b", "hex2bin only-one", "hexinfo a b"}) {
        const Outcome got = Drive(dir, arguments);
        // Wrong usage exits with 2, which keeps it apart from a conversion that was started and
        // failed with 1.
        EXPECT_EQ(got.status, 2) << arguments;
        EXPECT_TRUE(got.err.starts_with("usage:")) << arguments;
    }
}

} // namespace
