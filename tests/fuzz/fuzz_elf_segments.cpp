// ElfReadSegments on arbitrary bytes: never crashes, and a success fills at most the capacity.
#include "fuzz_input.h"
#include "segment_table.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* stream = fuzzinput::OpenMemory(data, size);
    if (!stream)
        return 0;
    SegmentTable table;
    table.count = MAX_SEGMENTS;
    const ResultCode result = ElfReadSegments(stream, table);
    std::fclose(stream);
    if (result == CONV_OK) {
        if (table.count < 0 || table.count > MAX_SEGMENTS)
            std::abort();
        SortSegments(table);
        for (int i = 1; i < table.count; ++i)
            if (table.addresses[i - 1] > table.addresses[i])
                std::abort();
    }
    return 0;
}
