/*
 * Answers the same questions through Windows handles. Paths are converted to wide strings and
 * opened just long enough to be queried, while streams lend the handle they already hold. Both
 * kinds of handle go through one classifier, and a failed open or query gives the negative answer:
 * missing, not the same, not readable or no size.
 */
#include "os/file_kind.h"
#include "os/wide_paths.h"

#include <io.h>
#include <windows.h>

namespace {
// Leaves the handle open; closing it is up to the caller. Socket and BlockDevice are never given
// here.
FileKind KindOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
    // Directories report as disk files too, so the attributes must tell them apart.
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle, &info))
            return FileKind::Missing;
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                                  : FileKind::Regular;
    }
    case FILE_TYPE_PIPE:
        return FileKind::Pipe;
    case FILE_TYPE_CHAR:
        return FileKind::CharDevice;
    default:
        return FileKind::Missing;
    }
}
} // namespace

FileKind KindOfPath(const std::string& path) {
    // Opened without access rights, which tells devices (NUL, CON, COM3) and pipes from files.
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FileKind::Missing;
    const FileKind kind = KindOfHandle(handle);
    CloseHandle(handle);
    return kind;
}

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // Backup semantics are what lets CreateFileW open a directory. Sharing everything keeps
        // this brief open from getting in the way of others who read, write or delete the file.
        const HANDLE handle = CreateFileW(
            WidePath(*paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(handle, &info[i]);
        // Closed before the result is looked at, so that a failed query doesn't leak the handle.
        CloseHandle(handle);
        if (!known)
            return false;
    }
    // A file index is unique only within its volume, and it comes in two 32-bit halves, so all
    // three numbers must match.
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool Readable(const std::string& path) {
    // Asking for real read access makes the system apply permissions and the sharing modes of
    // other open handles; the file counts as readable only if that open succeeds.
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

FileKind KindOfStream(FILE* stream) {
    // The handle still belongs to the stream, so it isn't closed here.
    return KindOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Reads the attributes by name, with no handle to close.
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Widened before the shift, as the high half is a 32-bit value: high 1 and low 0 make 4 GiB.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<uint64_t> RegularFileSize(FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    LARGE_INTEGER size;
    // The kind is checked first, so pipes and consoles give no size.
    if (KindOfHandle(handle) != FileKind::Regular || !GetFileSizeEx(handle, &size))
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}
