#include "info_command.h"

#include "core/path_checks.h"
#include "elf_info.h"
#include "formats/hex/hex_records.h"
#include "hex_info.h"
#include "image/image_inputs.h"
#include "image_info.h"
#include "json_writer.h"
#include "plan.h"

#include <cstdio>

namespace {

// What a file no reader claims is said to be: not one of the formats info reads (all but BIN).
std::string Neither() {
    return "none of the formats info reads: " + FormatList(HoldsAddresses, ListStyle::DisplayNames);
}

// The failure as the JSON report's fields: the message, and where and why.
std::string FailureJson(const std::string& path, const char* format, const std::string& message,
                        const ResultDetail& detail) {
    JsonWriter json;
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("format").String(format);
    json.Key("error").BeginObject();
    json.Key("message").String(message);
    if (detail.line != 0)
        json.Key("line").Number(detail.line);
    if (detail.header >= 0)
        json.Key("programHeader").Number(static_cast<uint64_t>(detail.header));
    if (!detail.reason.empty())
        json.Key("reason").String(detail.reason);
    json.EndObject();
    json.EndObject();
    return json.text() + "\n";
}

Outcome Fail(const Invocation& invocation, const char* format, ResultCode code,
             const ResultDetail& detail) {
    // Text with no record in it is not a HEX file gone wrong: it is no firmware file at all.
    const bool neither = code == CONV_ERR_HEX_INVALID && detail.reason == HEX_NO_RECORD;
    if (invocation.json) {
        const std::string report =
            neither ? FailureJson(invocation.source, "none", Neither(), ResultDetail{})
                    : FailureJson(invocation.source, format, ResultMessage(code), detail);
        std::fwrite(report.data(), 1, report.size(), stdout);
    }
    if (neither)
        return Outcome::Failure(invocation.source, Neither());
    return Outcome::Of(invocation.source, code, detail);
}

template <class Info, class Read>
Outcome Print(const Invocation& invocation, const char* format, Read read,
              std::string (*text)(const std::string&, const Info&),
              std::string (*json)(const std::string&, const Info&)) {
    Info info;
    ResultDetail detail;
    if (ResultCode code = read(invocation.source, info, &detail))
        return Fail(invocation, format, code, detail);
    return WriteStandardOutput((invocation.json ? json : text)(invocation.source, info));
}

// Every format's report but the two with reports of their own (ELF's program headers, HEX's
// record counts): the ranges the format's reader found.
Outcome PrintImage(const Invocation& invocation, const FormatRow& row) {
    ImageInfo info;
    ResultDetail detail;
    if (ResultCode code =
            ReadImageInfo(invocation.source, row, ReadOptions(invocation.image), info, &detail))
        return Fail(invocation, row.name, code, detail);
    return WriteStandardOutput(
        (invocation.json ? ImageInfoJson : ImageInfoText)(invocation.source, info));
}

} // namespace

Outcome RunInfo(const Invocation& invocation) {
    ResultDetail refused;
    if (ResultCode code = CheckSource(invocation.source, SourceKinds::RegularFilesOnly, &refused))
        return Outcome::Of(invocation.source, code, refused);
    const ImageFormat format =
        invocation.from ? *invocation.from : FormatOfContent(invocation.source);
    switch (format) {
    case ImageFormat::Elf:
        return Print<ElfInfo>(invocation, "elf", ReadElfInfo, ElfInfoText, ElfInfoJson);
    case ImageFormat::Hex:
    case ImageFormat::Bin: // content no reader claims: the HEX reader says there is no record
        return Print<HexInfo>(
            invocation, "ihex",
            [&invocation](const std::string& path, HexInfo& info, ResultDetail* detail) {
                return ReadHexInfo(path, info, detail, ReadOptions(invocation.image));
            },
            HexInfoText, HexInfoJson);
    default:
        return PrintImage(invocation, RowOf(format));
    }
}
