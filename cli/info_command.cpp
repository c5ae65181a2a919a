#include "info_command.h"

#include "elf_info.h"
#include "failure.h"
#include "file_checks.h"
#include "hex_info.h"
#include "image_inputs.h"
#include "srec_info.h"

#include <cstdio>

namespace {

int Emit(const std::string& report) {
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) != 0)
        return ReportResult("standard output", CONV_ERR_WRITE_DEST);
    return EXIT_STATUS_OK;
}

template <class Info>
int Print(const Invocation& invocation, ResultCode (*read)(const std::string&, Info&),
          std::string (*text)(const std::string&, const Info&),
          std::string (*json)(const std::string&, const Info&)) {
    Info info;
    if (ResultCode code = read(invocation.source, info))
        return ReportResult(invocation.source, code);
    return Emit((invocation.json ? json : text)(invocation.source, info));
}

int PrintSrec(const Invocation& invocation) {
    SrecInfo info;
    if (const ImageResult result = ReadSrecInfo(invocation.source, info); result.failed())
        return ReportImageFailure(invocation.source, result);
    return Emit((invocation.json ? SrecInfoJson : SrecInfoText)(invocation.source, info));
}

} // namespace

int RunInfo(const Invocation& invocation) {
    if (ResultCode code = CheckSource(invocation.source))
        return ReportResult(invocation.source, code);
    switch (FormatOfContent(invocation.source)) {
    case InputFormat::Elf:
        return Print(invocation, ReadElfInfo, ElfInfoText, ElfInfoJson);
    case InputFormat::Srec:
        return PrintSrec(invocation);
    default:
        return Print(invocation, ReadHexInfo, HexInfoText, HexInfoJson);
    }
}
