#include "os/open_file.h"
#include "os/wide_paths.h"

namespace {
// `mode` with 'b' for binary in place of any 't' or default text mode of the C runtime.
std::wstring BinaryMode(const char* mode) {
    std::wstring wide;
    for (const char* c = mode; *c != '\0'; ++c)
        if (*c != 'b' && *c != 't')
            wide += static_cast<wchar_t>(*c);
    return wide + L'b';
}
} // namespace

FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WidePath(path).c_str(), BinaryMode(mode).c_str());
}

FILE* OpenDescriptor(int fd, const char* mode) {
    return _wfdopen(fd, BinaryMode(mode).c_str());
}
