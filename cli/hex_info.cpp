/*
 * Reads an Intel HEX file into a temporary memory image and keeps a summary of it: lowest address,
 * overall length and the layout the reader recorded. The two report functions then render that
 * summary as aligned text or as JSON without touching the file again. ReadHexInfo must have
 * returned CONV_OK before its HexInfo is given to either of them.
 */
#include "hex_info.h"

#include "core/text_and_streams.h"
#include "formats/hex/hex_image.h"
#include "json_writer.h"
#include "os/open_file.h"
#include "stop_signals.h"

#include <cstdio>
#include <memory>

namespace {

// Indexed by record type, 0 to 5, so the order is fixed.
constexpr const char* kRecordNames[6] = {
    "data",
    "end of file",
    "extended segment address",
    "start segment address",
    "extended linear address",
    "start linear address",
};

// The gap between two ranges: its first address and its length.
struct Gap {
    uint64_t start;
    uint64_t length;
};

// `end` is exclusive, so it is also the gap's first address: ranges 0x100-0x200 and 0x300-0x400
// give start 0x200, length 0x100. `before` must lie below `after`, or the unsigned subtraction
// wraps.
Gap GapBetween(const HexRange& before, const HexRange& after) {
    return {before.end, after.start - before.end};
}

// Prints the last address inclusively, unlike the exclusive ends in the ranges: start 0x1000 with
// length 0x10 shows 0x00001000-0x0000100F. The length must be at least 1.
std::string RangeLine(const char* label, uint64_t start, uint64_t length) {
    return Format("%-15s0x%08llX-0x%08llX  0x%llX bytes\n", label, (unsigned long long)start,
                  (unsigned long long)(start + length - 1), (unsigned long long)length);
}

} // namespace

ResultCode ReadHexInfo(const std::string& path, HexInfo& info, ResultDetail* detail,
                       const FormatReadOptions& options) {
    Stream stream(OpenFile(path, "r"));
    if (!stream)
        return CONV_ERR_OPEN_SOURCE;
    MemoryImage image;
    // The reader fills info.layout directly. On a failure the return comes before the base address
    // and length are set, so `info` is then not fit to report.
    if (ResultCode code = ReadHexImage(stream.get(), image, StopFlag(), detail, &info.layout,
                                       HexUnitOf(options.hexWordAddresses), options.repeated))
        return code;
    info.baseAddress = static_cast<uint32_t>(image.lowest());
    // Counts the gaps too, and needs 64 bits: data at both 0 and 0xFFFFFFFF gives 0x100000000.
    info.totalLength = image.end() - image.lowest();
    return CONV_OK;
}

std::string HexInfoText(const std::string& path, const HexInfo& info) {
    const HexLayout& layout = info.layout;
    std::string text = path + ": Intel HEX\n";
    text += Format("%-15s0x%08X\n", "Base address:", info.baseAddress);
    text +=
        Format("%-15s0x%llX (%llu bytes)\n", "Total length:", (unsigned long long)info.totalLength,
               (unsigned long long)info.totalLength);
    for (size_t i = 0; i < layout.ranges.size(); ++i) {
        const HexRange& range = layout.ranges[i];
        if (i > 0) {
            const Gap gap = GapBetween(layout.ranges[i - 1], range);
            text += RangeLine("Gap:", gap.start, gap.length);
        }
        text += RangeLine("Data:", range.start, range.end - range.start);
    }
    text += "Records:\n";
    // Types with a count of zero are listed as well. The bound must match kRecordNames and the
    // same loop in HexInfoJson.
    for (int type = 0; type < 6; ++type)
        text += Format("  %02X %-28s%llu\n", type, kRecordNames[type],
                       (unsigned long long)layout.recordCounts[type]);
    if (layout.startLinear)
        text += Format("%-15s0x%08X (start linear address, type 05)\n",
                       "Start address:", *layout.startLinear);
    // One 32-bit value holds both halves, CS on top: 0x12345678 prints as 0x1234:0x5678.
    if (layout.startSegment)
        text += Format("%-15s0x%04X:0x%04X (CS:IP, start segment address, type 03)\n",
                       "Start address:", *layout.startSegment >> 16, *layout.startSegment & 0xFFFF);
    return text;
}

std::string HexInfoJson(const std::string& path, const HexInfo& info) {
    const HexLayout& layout = info.layout;
    JsonWriter json;
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("format").String("ihex");
    json.Key("baseAddress").Number(info.baseAddress);
    json.Key("totalLength").Number(info.totalLength);
    json.Key("ranges").BeginArray();
    for (const HexRange& range : layout.ranges) {
        json.BeginObject();
        json.Key("start").Number(range.start);
        json.Key("length").Number(range.end - range.start);
        json.EndObject();
    }
    json.EndArray();
    json.Key("gaps").BeginArray();
    // Starts at 1 because each gap needs a range before it; with a single range the array stays
    // empty.
    for (size_t i = 1; i < layout.ranges.size(); ++i) {
        const Gap gap = GapBetween(layout.ranges[i - 1], layout.ranges[i]);
        json.BeginObject().Key("start").Number(gap.start).Key("length").Number(gap.length);
        json.EndObject();
    }
    json.EndArray();
    json.Key("records").BeginObject();
    for (int type = 0; type < 6; ++type)
        json.Key(Format("%02X", type)).Number(layout.recordCounts[type]);
    json.EndObject();
    if (layout.startLinear)
        json.Key("startLinearAddress").Number(*layout.startLinear);
    if (layout.startSegment) {
        json.Key("startSegmentAddress").BeginObject();
        json.Key("cs").Number(*layout.startSegment >> 16);
        json.Key("ip").Number(*layout.startSegment & 0xFFFF);
        json.EndObject();
    }
    json.EndObject();
    return json.text() + "\n";
}
