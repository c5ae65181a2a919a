// The checks made on the paths of a conversion before any file is opened, so that a refused
// request touches nothing.
#pragma once

#include "result.h"

#include <string>

// Whether the two paths name one file: the same text, or the same device and inode however the
// paths are written (relative or absolute, "." and ".." parts, symbolic and hard links).
bool SameFile(const std::string& a, const std::string& b);

// CONV_ERR_OPEN_SOURCE when the source does not exist or can't be looked at,
// CONV_ERR_READ_SOURCE when it is a folder, a FIFO or a socket, CONV_OK otherwise.
ResultCode CheckSource(const std::string& path);

// CONV_ERR_CREATE_DEST when the destination is a folder, a FIFO or a socket, CONV_OK otherwise
// (a missing destination is created, an existing file is overwritten).
ResultCode CheckDestination(const std::string& path);
