// The file checks a conversion request makes before it starts its job, beside the engine's path
// checks (path_checks.h) and naming rule (output_names.h). They look at paths with stat alone:
// opening a FIFO that has no writer would block the window's thread.
#pragma once

#include "core/path_checks.h"

#include <string>
#include <vector>

// Whether the destination exists: the request then asks before overwriting it. stat alone, so
// that a file the user cannot read still brings the question.
bool DestinationExists(const std::string& dest);

// Every file a request may have its job write, the typed destination first. For the ELF/AXF
// conversions (a non-empty `multipleExtension`) whose source has two or more program headers
// the numbered names of Multiple mode follow, since the choice between Multiple and All In One
// comes later. A source that is no file or can't be read gives the typed name alone: the job
// then reports the source.
std::vector<std::string> RequestOutputNames(const std::string& source, const std::string& dest,
                                            const char* multipleExtension);
