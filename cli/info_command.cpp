#include "info_command.h"

#include "elf_info.h"
#include "hex_info.h"
#include "plan.h"

#include <cstdio>
#include <cstring>

namespace {

// An ELF/AXF file begins with the bytes 7F 45 4C 46; anything else is read as Intel HEX.
bool StartsAsElf(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char magic[4] = {};
    const bool elf = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic,
                                                                       "\x7F"
                                                                       "ELF",
                                                                       4) == 0;
    std::fclose(file);
    return elf;
}

template <class Info>
Outcome Print(const Invocation& invocation, ResultCode (*read)(const std::string&, Info&),
              std::string (*text)(const std::string&, const Info&),
              std::string (*json)(const std::string&, const Info&)) {
    Info info;
    if (ResultCode code = read(invocation.source, info))
        return Outcome::Of(invocation.source, code);
    return WriteStandardOutput((invocation.json ? json : text)(invocation.source, info));
}

} // namespace

Outcome RunInfo(const Invocation& invocation) {
    if (ResultCode code = CheckSource(invocation.source))
        return Outcome::Of(invocation.source, code);
    if (StartsAsElf(invocation.source))
        return Print(invocation, ReadElfInfo, ElfInfoText, ElfInfoJson);
    return Print(invocation, ReadHexInfo, HexInfoText, HexInfoJson);
}
