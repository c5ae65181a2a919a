// Runs the bench driver morvane-engine-run (ENGINE_RUN, its path) in a test's folder and keeps
// what it printed.
#pragma once

#include "test_files.h"

#include <string>

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome Drive(const testfiles::TempDir& dir, const std::string& arguments) {
    const int status = testfiles::Run("cd '" + dir.path().string() + "' && '" ENGINE_RUN "' " +
                                      arguments + " >stdout.txt 2>stderr.txt");
    return {status, testfiles::ReadText(dir / "stdout.txt"),
            testfiles::ReadText(dir / "stderr.txt")};
}
