// morvane-cli: Morvane's conversions for build scripts and CI, with the window's results, bytes
// and messages.
#include "command_line.h"
#include "conversions.h"
#include "failure.h"
#include "image_command.h"
#include "info_command.h"

#include <cstdio>

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::PrintHelp:
        std::fputs(line.text.c_str(), stdout);
        return EXIT_STATUS_OK;
    case CommandLine::Action::PrintVersion:
        std::puts("morvane-cli " MORVANE_VERSION);
        return EXIT_STATUS_OK;
    case CommandLine::Action::WrongUsage:
        std::fputs(line.text.c_str(), stderr);
        return EXIT_STATUS_USAGE;
    case CommandLine::Action::Run:
        break;
    }
    if (line.invocation.kind == CommandKind::Info)
        return RunInfo(line.invocation);
    if (line.invocation.kind == CommandKind::Convert || line.invocation.kind == CommandKind::Merge)
        return RunImageCommand(line.invocation);
    return RunConversion(line.invocation);
}
