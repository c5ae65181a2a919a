/*
 * A 64-bit seek of zero bytes reports the offset; -1 on failure becomes 0.
 */
#include "os/stream_position.h"

#include <io.h>

int StreamDescriptor(FILE* stream) {
    return _fileno(stream);
}

uint64_t DescriptorPosition(int descriptor) {
    const __int64 position = _lseeki64(descriptor, 0, SEEK_CUR);
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}
