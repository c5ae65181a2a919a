// morvane-cli: Morvane's conversions for build scripts and CI, with the window's results, bytes
// and messages. One straight line: parse the command line, plan the conversion (every file it
// writes, every check, once), run it, and report what it came to in one place.
#include "command_line.h"
#include "compare_command.h"
#include "conversions.h"
#include "failure.h"
#include "info_command.h"
#include "plan.h"
#include "stop_signals.h"

#include "os/program_arguments.h"

#include <string>
#include <vector>

#include <new>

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
    // Reading a file whose data does not fit in memory is a failure like any other.
    try {
        if (line.invocation.kind == CommandKind::Info)
            return RunInfo(line.invocation);
        InstallStopHandlers();
        if (line.invocation.kind == CommandKind::Compare)
            return RunCompare(line.invocation);
        ConversionPlan plan;
        // A signal that arrives while the plan reads the source stops it there.
        if (Outcome refused = MakePlan(line.invocation, plan); !refused.succeeded())
            return StopSignal() != 0 ? Outcome::Stopped(plan.dest, StopSignal()) : refused;
        return RunConversion(plan);
    } catch (const std::bad_alloc&) {
        const Invocation& invocation = line.invocation;
        return Outcome::DataTooBig(invocation.source.empty() ? invocation.image.output
                                                             : invocation.source);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return Report(Carry(ParseCommandLine(static_cast<int>(arguments.size()), pointers.data())));
}
