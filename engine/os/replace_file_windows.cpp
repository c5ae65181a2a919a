#include "os/replace_file.h"
#include "os/wide_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

std::string ReplacedPath(const std::string& dest) {
    return dest;
}

int CreateTempFile(std::string& pattern) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const size_t at = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = at; i < pattern.size(); ++i)
            pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
        const int fd = _wopen(WidePath(pattern).c_str(),
                              _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool GivePermissions(int, const std::string&) {
    return true;
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
    if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

void RemoveFileNow(const char* path) noexcept {
    wchar_t wide[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH * 4) > 0)
        DeleteFileW(wide);
}
