// The byte-order swap: reverses the bytes of every 4-byte unit of a BIN image.
#pragma once

#include "core/result.h"

#include <cstdio>

// Copies `source` ("rb", from its current position) to `dest` ("wb") with every 4-byte unit
// reversed; a shorter tail of 3 bytes has its first two exchanged, of 2 bytes its two exchanged,
// of 1 byte is copied. Tests `stop` after every complete unit.
ResultCode SwapBytes(FILE* source, FILE* dest, const std::atomic<bool>& stop);
