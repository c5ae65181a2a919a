// The run step of the conversion commands: opens the files of a plan, runs its job on the
// calling thread with the flag a stop signal raises (while a watcher draws the progress), and puts
// the outputs in place only when the whole job has succeeded.
#pragma once

#include "failure.h"
#include "plan.h"

// Runs hex2bin, bin2hex, elf2bin, elf2hex, swap, convert or merge as `plan` says. Every output is
// written to a temporary file beside its destination (core/output_set.h) and renamed over it once
// all are complete; a failure or a stop removes them and leaves every destination as it was.
Outcome RunConversion(const ConversionPlan& plan);
