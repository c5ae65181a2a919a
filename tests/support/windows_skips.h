// Tests that need what only a POSIX system gives (fopencookie, pipes between fork and exec,
// signals, resource limits, Linux tools as oracles) still build for Windows; there they say why
// and are skipped.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "not on Windows: " << reason
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
