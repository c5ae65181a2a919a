// What a path or an open stream names, as the operating system sees it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

enum class FileKind { Missing, Regular, Directory, Pipe, Socket, CharDevice, BlockDevice };

// Follows links; Missing also when the path is out of reach (opening it reports why).
FileKind KindOfPath(const std::string& path);
// Whether two paths name one existing file: device and inode, or volume serial and file index.
bool SameFile(const std::string& a, const std::string& b);
// Whether the file `path` names may be opened for reading.
bool Readable(const std::string& path);
FileKind KindOfStream(FILE* stream);

// The size of a regular file, open as `stream` or named by `path`; nothing for pipes, terminals
// and devices.
std::optional<uint64_t> RegularFileSize(FILE* stream);
std::optional<uint64_t> RegularFileSize(const std::string& path);
