// The info command: tells Intel HEX from ELF/AXF by the content and prints the report.
#pragma once

#include "command_line.h"

// Prints the report of invocation.source on standard output and returns the exit status.
int RunInfo(const Invocation& invocation);
