// The five conversion commands: the checks of a request, the streams a job window opens, and the
// job run on a worker thread.
#pragma once

#include "command_line.h"

// Runs hex2bin, bin2hex, elf2bin, elf2hex or swap and returns the exit status.
int RunConversion(const Invocation& invocation);
