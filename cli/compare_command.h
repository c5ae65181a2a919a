// The compare command: reads two images and lists where they differ, for scripts by its exit
// status and for people (or --json) by its report.
#pragma once

#include "command_line.h"
#include "failure.h"

// Prints the differences of invocation.image.inputs[1] from inputs[0] on standard output; the
// outcome is Different when there are any.
Outcome RunCompare(const Invocation& invocation);
