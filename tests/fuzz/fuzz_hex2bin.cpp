// Hex2Bin on arbitrary text: never crashes, never stores outside its image (ASan watches), and
// writes either the whole scanned image or nothing.
#include "fuzz_input.h"
#include "hex_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* source = fuzzinput::OpenMemory(data, size);
    if (!source)
        return 0;
    size_t written = 0;
    FILE* dest = fuzzinput::OpenCountingSink(&written);
    const ResultCode result = Hex2Bin(source, dest);
    std::fclose(dest);

    std::rewind(source);
    uint32_t length = 0, lowest = 0;
    const ResultCode scan = HexScan(source, &length, &lowest);
    std::fclose(source);

    if (result == CONV_OK ? written != length : written != 0)
        std::abort();
    if (result != CONV_OK && result != CONV_ERR_HEX_TOO_BIG && result != scan)
        std::abort();
    return 0;
}
