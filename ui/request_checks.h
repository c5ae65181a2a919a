// The file checks a conversion request makes before it starts its job.
#pragma once

#include <string>

// Whether source and destination name the same file: the two texts are equal without regard to
// the case of ASCII letters, or both name one existing file in different forms (relative and
// absolute, "." or ".." parts, a symbolic link). Writing such a destination would empty the
// source before the job reads it.
bool SamePaths(const std::string& source, const std::string& dest);

// Whether the destination can be opened for reading; the file is closed again at once.
bool DestinationExists(const std::string& dest);
