// Checks on the paths of a conversion made before any file is opened. They look with stat alone:
// opening a FIFO that has no writer would block.
#pragma once

#include <string>

// Whether source and destination name the same file: the two texts are equal, or both name one
// existing file in different forms (relative and absolute, "." or ".." parts, a symbolic or hard
// link, a case-insensitive file system). Writing such a destination would empty the source
// before the job reads it.
bool SamePaths(const std::string& source, const std::string& dest);

// Whether a path names something that is no file to read or write: a folder, a FIFO or a socket.
// A path that names nothing, a regular file or a device passes.
bool NamesNoFile(const std::string& path);
