/*
 * Answers questions about paths and streams from what stat and fstat report. One helper maps the
 * mode bits to a kind for both, and a failed call reads as missing, not the same file, or no size.
 */
#include "os/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    // What is left counts as a character device.
    return FileKind::CharDevice;
}
} // namespace

FileKind KindOfPath(const std::string& path) {
    struct stat info {};
    // stat follows links, so a dangling link is Missing.
    return stat(path.c_str(), &info) == 0 ? KindOf(info.st_mode) : FileKind::Missing;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // Inode numbers are unique only within one device, so both must match.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool Readable(const std::string& path) {
    // access judges by the real user ID, not the effective one.
    return access(path.c_str(), R_OK) == 0;
}

FileKind KindOfStream(FILE* stream) {
    struct stat info {};
    return fstat(fileno(stream), &info) == 0 ? KindOf(info.st_mode) : FileKind::Missing;
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    struct stat info {};
    // Only a regular file's st_size is taken as its length.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<uint64_t> RegularFileSize(FILE* stream) {
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}
