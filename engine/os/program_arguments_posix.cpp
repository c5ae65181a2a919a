/*
 * Copies argv's argc entries into strings, their bytes unconverted.
 */
#include "os/program_arguments.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
