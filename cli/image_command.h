// convert and merge: read the inputs into one memory image, crop, fill, store checksums and
// write the output in one piece.
#pragma once

#include "command_line.h"

// Runs convert or merge and returns the exit status.
int RunImageCommand(const Invocation& invocation);
