// morvane-cli: Morvane's conversions for build scripts and CI, with the window's results, bytes
// and messages. One straight line: parse the command line, plan the conversion (every file it
// writes, every check, once), run it, and report what it came to in one place.
#include "command_line.h"
#include "conversions.h"
#include "failure.h"
#include "image_command.h"
#include "info_command.h"
#include "plan.h"
#include "stop_signals.h"

namespace {

Outcome Carry(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::PrintHelp:
        return WriteStandardOutput(line.text);
    case CommandLine::Action::PrintVersion:
        return WriteStandardOutput("morvane-cli " MORVANE_VERSION "\n");
    case CommandLine::Action::WrongUsage:
        return Outcome::WrongUsage(line.text);
    case CommandLine::Action::Run:
        break;
    }
    if (line.invocation.kind == CommandKind::Info)
        return RunInfo(line.invocation);
    InstallStopHandlers();
    ConversionPlan plan;
    if (Outcome refused = MakePlan(line.invocation, plan); !refused.succeeded())
        return refused;
    return RunConversion(plan);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    // convert and merge report as they go, through the same Report.
    if (line.action == CommandLine::Action::Run && (line.invocation.kind == CommandKind::Convert ||
                                                    line.invocation.kind == CommandKind::Merge))
        return RunImageCommand(line.invocation);
    return Report(Carry(line));
}
