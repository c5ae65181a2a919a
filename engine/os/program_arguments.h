// The program's arguments as UTF-8, whatever the system hands over.
#pragma once

#include <string>
#include <vector>

// POSIX: argv as it is. Windows: the command line read as UTF-16 (GetCommandLineW), so that
// names outside the console's code page survive, converted to UTF-8; the console is set to
// print UTF-8 too, so that messages show a path as it was given.
std::vector<std::string> ProgramArguments(int argc, char** argv);
