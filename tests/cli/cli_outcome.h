// What a run of morvane-cli gave.
#pragma once

#include <string>

namespace clitest {

struct Outcome {
    int status; // the exit status; 128 + the signal when a signal ended the program
    std::string out;
    std::string err;
};

} // namespace clitest
