// The info command: tells Intel HEX from ELF/AXF by the content and prints the report.
#pragma once

#include "command_line.h"
#include "failure.h"

// Prints the report of invocation.source on standard output.
Outcome RunInfo(const Invocation& invocation);
