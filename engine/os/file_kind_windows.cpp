#include "os/file_kind.h"
#include "os/wide_paths.h"

#include <io.h>
#include <windows.h>

namespace {
FileKind KindOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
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
        return FileKind::Device;
    default:
        return FileKind::Missing;
    }
}
} // namespace

FileKind KindOfPath(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.rfind(L"\\\\.\\", 0) == 0)
        return FileKind::Device; // \\.\pipe\…, \\.\COM3 and the like
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
}

FileKind KindOfStream(FILE* stream) {
    return KindOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

std::optional<uint64_t> RegularFileSize(FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    LARGE_INTEGER size;
    if (KindOfHandle(handle) != FileKind::Regular || !GetFileSizeEx(handle, &size))
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}
