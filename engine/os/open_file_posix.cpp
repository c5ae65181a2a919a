/*
 * Passes modes through unchanged, as POSIX streams have no text translation.
 */
#include "os/open_file.h"

FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

FILE* OpenDescriptor(int fd, const char* mode) {
    return fdopen(fd, mode);
}
