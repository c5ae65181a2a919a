// The peers run as oracles beside morvane-cli: a shell command in a test's folder, and the words
// of a call as a failed check names them.
#pragma once

#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clitest {

// Runs a shell command in `dir`, expecting success, and gives what it printed.
inline std::string Shell(const testfiles::TempDir& dir, const std::string& command) {
    const int status = testfiles::Run("cd '" + dir.path().string() + "' && (" + command +
                                      ") </dev/null >.oracle 2>.errors");
    EXPECT_EQ(status, 0) << command << "\n" << testfiles::ReadText(dir / ".errors");
    return testfiles::ReadText(dir / ".oracle");
}

// The arguments of a call, as one line.
inline std::string Call(const std::vector<std::string>& arguments) {
    std::string call;
    for (const std::string& argument : arguments)
        call += argument + " ";
    return call;
}

} // namespace clitest
