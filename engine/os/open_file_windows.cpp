#include "os/open_file.h"
#include "os/wide_paths.h"

FILE* OpenFile(const std::string& path, const char* mode) {
    std::wstring wideMode;
    for (const char* c = mode; *c != '\0'; ++c)
        if (*c != 'b' && *c != 't')
            wideMode += static_cast<wchar_t>(*c);
    wideMode += L'b';
    return _wfopen(WidePath(path).c_str(), wideMode.c_str());
}
