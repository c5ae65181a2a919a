// The file checks a conversion request makes before it starts its job, beside the engine's path
// checks (path_checks.h). They look at paths with stat alone: opening a FIFO that has no writer
// would block the window's thread.
#pragma once

#include "path_checks.h"

#include <string>

// Whether the destination exists and may be read: the request then asks before overwriting it.
bool DestinationExists(const std::string& dest);
