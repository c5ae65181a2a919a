// The file checks a conversion request makes before it starts its job. They look at paths with
// stat alone: opening a FIFO that has no writer would block the window's thread.
#pragma once

#include <string>

// Whether source and destination name the same file: the two texts are equal, or both name one
// existing file in different forms (relative and absolute, "." or ".." parts, a symbolic link, a
// case-insensitive file system). Writing such a destination would empty the source before the
// job reads it.
bool SamePaths(const std::string& source, const std::string& dest);

// Whether a path names something that is no file to read or write: a folder, a FIFO or a socket.
// A path that names nothing, a regular file or a device passes.
bool NamesNoFile(const std::string& path);

// Whether the destination exists and may be read: the request then asks before overwriting it.
bool DestinationExists(const std::string& dest);
