// Checks on the paths of a conversion made before any file is opened. They look with stat alone:
// opening a FIFO that has no writer would block.
#pragma once

#include "core/result.h"
#include "core/result_detail.h"

#include <string>
#include <vector>

// Whether source and destination name the same file: the two texts are equal, or both name one
// existing file in different forms (relative and absolute, "." or ".." parts, a symbolic or hard
// link, a case-insensitive file system). Writing such a destination would empty the source
// before the job reads it.
bool SamePaths(const std::string& source, const std::string& dest);

// Whether a path names something that is no file to read or write: a folder, a FIFO or a socket.
// A path that names nothing, a regular file or a device passes.
bool NamesNoFile(const std::string& path);

// Which sources a front end reads. The window reads a device as a file (its Stop ends the
// job); morvane-cli reads regular files alone, so that every job has an end and a size.
enum class SourceKinds { FilesAndDevices, RegularFilesOnly };

// Whether `path` can be read as a conversion's source, looked at with stat and access alone:
// CONV_ERR_OPEN_SOURCE when it names nothing or can't be read, CONV_ERR_READ_SOURCE when it is a
// folder, a FIFO or a socket (with RegularFilesOnly: anything but a regular file), CONV_OK
// otherwise. `detail`, when given, receives the kind of a file refused by its kind.
ResultCode CheckSource(const std::string& path, SourceKinds kinds, ResultDetail* detail = nullptr);

// What is wrong with the files a job is to write, the one check of every front end before any
// file is opened: an output that is one of the sources (writing it would empty the source before
// it is read), then an output that is no file to write (a folder, a FIFO or a socket), then an
// output that resolves to the same file as an earlier one through a link (say the numbered
// files of Multiple mode: one part would be left in place of two).
struct OutputProblem {
    enum class Kind { None, IsSource, NoFile, SameFileTwice };
    Kind kind = Kind::None;
    std::string output; // the output the problem is with
    std::string other;  // IsSource: the source; SameFileTwice: the earlier output
    explicit operator bool() const { return kind != Kind::None; }
};
OutputProblem CheckOutputs(const std::vector<std::string>& sources,
                           const std::vector<std::string>& outputs);
