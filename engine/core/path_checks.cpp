#include "core/path_checks.h"

#include <filesystem>
#include <sys/stat.h>

bool SamePaths(const std::string& source, const std::string& dest) {
    if (source == dest)
        return true;
    std::error_code error; // a path that names no file is not the same file as any other
    return std::filesystem::equivalent(source, dest, error) && !error;
}

bool NamesNoFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false; // nothing there yet, or out of reach: opening it reports that
    return S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}
