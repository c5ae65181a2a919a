#include "request_checks.h"

#include <sys/stat.h>
#include <unistd.h>

bool DestinationExists(const std::string& dest) {
    struct stat info {};
    return stat(dest.c_str(), &info) == 0 && access(dest.c_str(), R_OK) == 0;
}
