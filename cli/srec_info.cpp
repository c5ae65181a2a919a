/*
 * Reads an S-record file into a memory image and reports on it as text or JSON. ReadSrecInfo must
 * succeed first; the two report functions then work from the image without touching the file. Both
 * join touching ranges in the same way, so a change to one loop belongs in the other too. The text
 * also lists the gaps, which a JSON reader has to derive.
 */
#include "srec_info.h"

#include "core/text_and_streams.h"
#include "formats/srec/srec_image.h"
#include "json_writer.h"
#include "os/open_file.h"
#include "stop_signals.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Prints the last address inclusively: start 0x1000 and length 0x100 give 0x00001000-0x000010FF.
// The length must be at least 1, or the end would fall before the start.
std::string RangeLine(const char* label, uint64_t start, uint64_t length) {
    return Format("%-15s0x%08" PRIX64 "-0x%08" PRIX64 "  0x%" PRIX64 " bytes\n", label, start,
                  start + length - 1, length);
}

} // namespace

ResultCode ReadSrecInfo(const std::string& path, SrecInfo& info, ResultDetail* detail) {
    Stream stream(OpenFile(path, "r"));
    if (!stream)
        return CONV_ERR_OPEN_SOURCE;
    return ReadSrecImage(stream.get(), info.image, StopFlag(), detail);
}

std::string SrecInfoText(const std::string& path, const SrecInfo& info) {
    const MemoryImage& image = info.image;
    std::string text = path + ": Motorola S-records\n";
    text += Format("%-15s0x%08" PRIX64 "\n", "Base address:", image.lowest());
    // The total length is a span with its gaps: data at 0x0-0xFF and 0x200-0x2FF gives 0x300.
    text += Format("%-15s0x%" PRIX64 " (%" PRIu64 " bytes held)\n",
                   "Total length:", image.end() - image.lowest(), image.byteCount());
    const auto& ranges = image.ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        // Touching ranges are one range of data to the reader.
        if (i > 0 && ranges[i - 1].end() < ranges[i].address)
            text += RangeLine("Gap:", ranges[i - 1].end(), ranges[i].address - ranges[i - 1].end());
        uint64_t end = ranges[i].end();
        const uint64_t start = ranges[i].address;
        // Moves `i` to the last range joined, so that the next pass measures its gap from the end
        // of the whole run.
        while (i + 1 < ranges.size() && ranges[i + 1].address == end)
            end = ranges[++i].end();
        text += RangeLine("Data:", start, end - start);
    }
    if (image.start)
        text += Format("%-15s0x%08" PRIX64 "\n", "Start address:", *image.start);
    return text;
}

std::string SrecInfoJson(const std::string& path, const SrecInfo& info) {
    const MemoryImage& image = info.image;
    JsonWriter json;
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("format").String("srec");
    json.Key("baseAddress").Number(image.lowest());
    json.Key("totalLength").Number(image.end() - image.lowest());
    json.Key("ranges").BeginArray();
    const auto& ranges = image.ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        const uint64_t start = ranges[i].address;
        uint64_t end = ranges[i].end();
        while (i + 1 < ranges.size() && ranges[i + 1].address == end)
            end = ranges[++i].end();
        json.BeginObject().Key("start").Number(start).Key("length").Number(end - start);
        json.EndObject();
    }
    json.EndArray();
    // The key is absent, not null, when the file gives no start address.
    if (image.start)
        json.Key("startAddress").Number(*image.start);
    json.EndObject();
    return json.text() + "\n";
}
