/*
 * Reads a file through the reader of a given format and reports on the resulting memory image as
 * text or JSON. ReadImageInfo fills the image and the reader's extra facts; both reports then
 * derive base address, length and gaps from the image itself, so they agree on the figures. The
 * gaps are not stored anywhere: they are what lies between neighbouring data spans.
 */
#include "image_info.h"

#include "core/text_and_streams.h"
#include "image/image_inputs.h"
#include "json_writer.h"
#include "stop_signals.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Eight digits are a minimum width, so an address above 32 bits, such as 0x100000000, prints in
// full.
std::string RangeLine(const char* label, uint64_t start, uint64_t length) {
    return Format("%-15s0x%08" PRIX64 "-0x%08" PRIX64 "  0x%" PRIX64 " bytes\n", label, start,
                  start + length - 1, length);
}

} // namespace

ResultCode ReadImageInfo(const std::string& path, const FormatRow& format,
                         const FormatReadOptions& options, ImageInfo& info, ResultDetail* detail) {
    // Only the pointer is kept, so the row must outlive `info`; both reports dereference it.
    info.format = &format;
    return ReadImageInput({path, std::nullopt, format.format}, options, info.image, StopFlag(),
                          detail, nullptr, &info.facts);
}

std::string ImageInfoText(const std::string& path, const ImageInfo& info) {
    const MemoryImage& image = info.image;
    std::string text = path + ": " + info.format->title + "\n";
    text += Format("%-15s0x%08" PRIX64 "\n", "Base address:", image.lowest());
    // The two figures differ when there are gaps: data at 0x0-0x10 and 0x100-0x110 (ends
    // exclusive) spans 0x110 but holds 32 bytes.
    text += Format("%-15s0x%" PRIX64 " (%" PRIu64 " bytes held)\n",
                   "Total length:", image.end() - image.lowest(), image.byteCount());
    for (const FormatFact& fact : info.facts)
        text += Format("%-15s", fact.label.c_str()) + fact.value + "\n";
    const std::vector<AddressSpan> spans = image.DataSpans();
    for (size_t i = 0; i < spans.size(); ++i) {
        // Relies on spans in ascending order; the first one has no gap before it.
        if (i > 0)
            text += RangeLine("Gap:", spans[i - 1].end, spans[i].start - spans[i - 1].end);
        text += RangeLine("Data:", spans[i].start, spans[i].end - spans[i].start);
    }
    if (image.start)
        text += Format("%-15s0x%08" PRIX64 "\n", "Start address:", *image.start);
    return text;
}

std::string ImageInfoJson(const std::string& path, const ImageInfo& info) {
    const MemoryImage& image = info.image;
    JsonWriter json;
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("format").String(info.format->name);
    json.Key("baseAddress").Number(image.lowest());
    json.Key("totalLength").Number(image.end() - image.lowest());
    // Facts become top-level members beside the fixed ones, so their keys must not repeat names
    // such as "format" or "ranges". Their values are written as strings, even when they look like
    // numbers.
    for (const FormatFact& fact : info.facts)
        json.Key(fact.key).String(fact.value);
    const std::vector<AddressSpan> spans = image.DataSpans();
    json.Key("ranges").BeginArray();
    for (const AddressSpan& span : spans) {
        json.BeginObject()
            .Key("start")
            .Number(span.start)
            .Key("length")
            .Number(span.end - span.start);
        json.EndObject();
    }
    json.EndArray();
    json.Key("gaps").BeginArray();
    for (size_t i = 1; i < spans.size(); ++i) {
        json.BeginObject().Key("start").Number(spans[i - 1].end);
        json.Key("length").Number(spans[i].start - spans[i - 1].end);
        json.EndObject();
    }
    json.EndArray();
    // The key is left out when the image has no start address, so a start address of 0 stays
    // distinct from none.
    if (image.start)
        json.Key("startAddress").Number(*image.start);
    json.EndObject();
    return json.text() + "\n";
}
