#include "os/replace_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The mode a plain create gives a new file: 0666 less the umask. The umask can only be read by
// setting it; no other thread creates files meanwhile.
mode_t CreateMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

std::string ReplacedPath(const std::string& dest) {
    struct stat status;
    if (lstat(dest.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return dest;
    char resolved[PATH_MAX];
    return realpath(dest.c_str(), resolved) ? std::string(resolved) : dest;
}

int CreateTempFile(std::string& pattern) {
    return mkostemp(pattern.data(), O_CLOEXEC);
}

bool GivePermissions(int fd, const std::string& existing) {
    struct stat status;
    const bool exists = stat(existing.c_str(), &status) == 0;
    return fchmod(fd, exists ? (status.st_mode & 0777) : CreateMode()) == 0;
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFileNow(const char* path) noexcept {
    unlink(path);
}
