#include "request_checks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool SamePaths(const std::string& source, const std::string& dest) {
    if (std::ranges::equal(source, dest, {}, LowerAscii, LowerAscii))
        return true;
    std::error_code error; // a path that names no file is not the same file as any other
    return std::filesystem::equivalent(source, dest, error) && !error;
}

bool DestinationExists(const std::string& dest) {
    FILE* probe = std::fopen(dest.c_str(), "r");
    if (!probe)
        return false;
    std::fclose(probe);
    return true;
}
