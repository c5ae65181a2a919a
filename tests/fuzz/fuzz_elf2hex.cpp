// Elf2Hex in both modes on arbitrary bytes: never crashes, and writes no file but the
// destination and the names derived from it.
#include "elf_to_hex.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzinput::Workspace workspace;
    for (int allInOne = 0; allInOne <= 1; ++allInOne) {
        const std::string source = workspace.WriteSource(data, size);
        Elf2Hex(source, workspace.Dest("out.hex"), allInOne);
        if (!workspace.OnlyExpectedFiles("out"))
            std::abort();
    }
    return 0;
}
