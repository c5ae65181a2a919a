// The file checks a conversion request makes before it starts its job, beside the engine's path
// checks (path_checks.h) and naming rule (output_names.h). They look at paths with stat alone:
// opening a FIFO that has no writer would block the window's thread.
#pragma once

#include "core/path_checks.h"

#include <memory>
#include <string>
#include <vector>

class ElfSource;

// Whether the destination exists: the request then asks before overwriting it. stat alone, so
// that a file the user cannot read still brings the question.
bool DestinationExists(const std::string& dest);

// The ELF/AXF conversions (a non-empty `multipleExtension`): the source read once, for the
// request's checks and then for its job. Null for the other conversions and for a source that is
// no file (opening a FIFO would block); the job then reports the source.
std::shared_ptr<ElfSource> RequestElfSource(const std::string& source,
                                            const char* multipleExtension);

// Every file a request may have its job write, the typed destination first. For an ELF/AXF
// source (`elf`, from RequestElfSource) with two or more program headers the numbered names of
// Multiple mode follow, with `multipleExtension`, since the choice between Multiple and All In
// One comes later. A source that can't be read gives the typed name alone.
std::vector<std::string> RequestOutputNames(const std::string& dest, const char* multipleExtension,
                                            const ElfSource* elf);
