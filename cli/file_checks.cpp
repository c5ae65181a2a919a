/*
 * Checks paths by file status alone; stat runs first so that a missing source is told from an
 * unsuitable one.
 */
#include "file_checks.h"

#include <sys/stat.h>

ResultCode CheckSource(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return CONV_ERR_OPEN_SOURCE;
    return NamesNoFile(path) ? CONV_ERR_READ_SOURCE : CONV_OK;
}

ResultCode CheckDestination(const std::string& path) {
    return NamesNoFile(path) ? CONV_ERR_CREATE_DEST : CONV_OK;
}
