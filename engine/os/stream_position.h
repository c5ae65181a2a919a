// How far a stream has been read, asked from another thread than the one reading it: the
// position of its descriptor, never the stream itself (whose lock the reader may hold).
#pragma once

#include <cstdint>
#include <cstdio>

// The descriptor of `stream`, taken on the thread that opened it.
int StreamDescriptor(FILE* stream);
// The position of `descriptor` in its file; 0 when it has none (a pipe) or is closed.
uint64_t DescriptorPosition(int descriptor);
