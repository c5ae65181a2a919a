/*
 * Gives the Windows side of replacing a file: a caller creates the temporary file, writes through
 * its descriptor, then renames it over the destination. Paths arrive in UTF-8 and are widened just
 * before each system call. Windows error codes are turned into errno values, so callers can report
 * failures in one way.
 */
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

// Needs a pattern of at least six characters, since the last six are overwritten whatever they
// hold.
int CreateTempFile(std::string& pattern) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const size_t at = pattern.size() - 6;
    // CREATE_NEW checks and creates in one step, so a name already taken fails and the next
    // attempt draws new letters. Any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = at; i < pattern.size(); ++i)
            pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
        // Shared for deletion, so that a stop removes the file while it is still open: its
        // name goes once the last handle closes (at the latest when the program ends).
        HANDLE file = CreateFileW(WidePath(pattern).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // On success the descriptor owns the handle, and closing the descriptor closes both.
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
            if (fd < 0)
                CloseHandle(file);
            return fd;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
            return -1;
        }
    }
    errno = EEXIST;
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
    // A fixed buffer avoids allocating; a path that doesn't fit converts to 0 characters and
    // nothing is deleted.
    wchar_t wide[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH * 4) > 0)
        DeleteFileW(wide);
}
