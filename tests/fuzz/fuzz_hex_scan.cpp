// HexScan on arbitrary text: never crashes, and a success describes a range inside 4 GiB.
#include "fuzz_input.h"
#include "hex_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* stream = fuzzinput::OpenMemory(data, size);
    if (!stream)
        return 0;
    uint32_t length = 0xDEADBEEF, lowest = 0xDEADBEEF;
    const ResultCode result = HexScan(stream, &length, &lowest);
    std::fclose(stream);
    if (result == CONV_OK && uint64_t{lowest} + length > 0x100000000ull)
        std::abort();
    return 0;
}
