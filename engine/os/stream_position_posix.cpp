/*
 * A seek of zero bytes reports the descriptor's offset; -1 on failure becomes 0.
 */
#include "os/stream_position.h"

#include <unistd.h>

int StreamDescriptor(FILE* stream) {
    return fileno(stream);
}

uint64_t DescriptorPosition(int descriptor) {
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}
