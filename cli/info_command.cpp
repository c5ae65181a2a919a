#include "info_command.h"

#include "elf_info.h"
#include "hex_info.h"
#include "image_inputs.h"
#include "plan.h"
#include "srec_info.h"

#include <cstdio>

namespace {

template <class Info>
Outcome Print(const Invocation& invocation, ResultCode (*read)(const std::string&, Info&),
              std::string (*text)(const std::string&, const Info&),
              std::string (*json)(const std::string&, const Info&)) {
    Info info;
    if (ResultCode code = read(invocation.source, info))
        return Outcome::Of(invocation.source, code);
    return WriteStandardOutput((invocation.json ? json : text)(invocation.source, info));
}

Outcome PrintSrec(const Invocation& invocation) {
    SrecInfo info;
    if (const ImageResult result = ReadSrecInfo(invocation.source, info); result.failed())
        return Outcome::OfImage(invocation.source, result);
    return WriteStandardOutput(
        (invocation.json ? SrecInfoJson : SrecInfoText)(invocation.source, info));
}

} // namespace

Outcome RunInfo(const Invocation& invocation) {
    if (ResultCode code = CheckSource(invocation.source))
        return Outcome::Of(invocation.source, code);
    switch (FormatOfContent(invocation.source)) {
    case InputFormat::Elf:
        return Print(invocation, ReadElfInfo, ElfInfoText, ElfInfoJson);
    case InputFormat::Srec:
        return PrintSrec(invocation);
    default:
        return Print(invocation, ReadHexInfo, HexInfoText, HexInfoJson);
    }
}
