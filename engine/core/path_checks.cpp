#include "core/path_checks.h"
#include "os/file_kind.h"

#include <filesystem>

bool SamePaths(const std::string& source, const std::string& dest) {
    if (source == dest)
        return true;
    std::error_code error; // a path that names no file is not the same file as any other
    return std::filesystem::equivalent(source, dest, error) && !error;
}

bool NamesNoFile(const std::string& path) {
    // Nothing there yet, or out of reach (Missing): opening it reports that.
    const FileKind kind = KindOfPath(path);
    return kind == FileKind::Directory || kind == FileKind::Pipe || kind == FileKind::Socket;
}
