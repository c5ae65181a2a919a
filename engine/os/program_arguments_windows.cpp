/*
 * Parses the process's own UTF-16 command line into UTF-8 strings, with argv only as the fallback.
 */
#include "os/program_arguments.h"
#include "os/wide_paths.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    // The pointers and their strings share one block, freed after the copies.
    LocalFree(wide);
    return arguments;
}
