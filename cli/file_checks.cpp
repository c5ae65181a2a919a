#include "file_checks.h"

#include <sys/stat.h>

namespace {

// Folders can't be read or written as streams, and opening a FIFO or a socket would block or
// fail in the middle of the job.
bool IsUnfitKind(mode_t mode) {
    return S_ISDIR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    struct stat first;
    struct stat second;
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

ResultCode CheckSource(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return CONV_ERR_OPEN_SOURCE;
    return IsUnfitKind(status.st_mode) ? CONV_ERR_READ_SOURCE : CONV_OK;
}

ResultCode CheckDestination(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return CONV_OK;
    return IsUnfitKind(status.st_mode) ? CONV_ERR_CREATE_DEST : CONV_OK;
}
