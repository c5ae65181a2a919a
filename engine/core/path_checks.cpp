#include "core/path_checks.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "not a regular file";
}

} // namespace

ResultCode CheckSource(const std::string& path, SourceKinds kinds, ResultDetail* detail) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || access(path.c_str(), R_OK) != 0)
        return CONV_ERR_OPEN_SOURCE;
    const bool device = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
    if (S_ISREG(info.st_mode) || (device && kinds == SourceKinds::FilesAndDevices))
        return CONV_OK;
    return Refused(CONV_ERR_READ_SOURCE, detail,
                   {.reason = std::string(KindName(info.st_mode)) + ", not a regular file"});
}

std::string NameOfAnEarlierFile(const std::vector<std::string>& names, std::string& earlier) {
    for (size_t i = 1; i < names.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (SamePaths(names[j], names[i])) {
                earlier = names[j];
                return names[i];
            }
        }
    }
    return "";
}
