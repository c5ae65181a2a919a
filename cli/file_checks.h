// The checks made on the paths of a conversion before any file is opened, so that a refused
// request touches nothing; the same-file and file-kind rules are the engine's (path_checks.h).
#pragma once

#include "path_checks.h"
#include "result.h"

#include <string>

// CONV_ERR_OPEN_SOURCE when the source does not exist or can't be looked at,
// CONV_ERR_READ_SOURCE when it is a folder, a FIFO or a socket, CONV_OK otherwise.
ResultCode CheckSource(const std::string& path);

// CONV_ERR_CREATE_DEST when the destination is a folder, a FIFO or a socket, CONV_OK otherwise
// (a missing destination is created, an existing file is overwritten).
ResultCode CheckDestination(const std::string& path);
