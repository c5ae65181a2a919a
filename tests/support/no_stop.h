// The stop flag for engine calls that no test stops: never raised.
#pragma once

#include <atomic>

inline const std::atomic<bool> kNoStop{false};
