#include "image/image_inputs.h"

#include "core/text_and_streams.h"
#include "os/open_file.h"
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// How much of an input's start is looked at: room for a few comment lines before the first
// record line.
constexpr size_t kLookedAt = 4096;

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character of a comment line: printable ASCII or a tab.
bool IsText(unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t';
}

// Tells the sink of an input from its opening to its end.
class SinkReading {
public:
    SinkReading(PipelineSink* sink, FILE* input) : sink_(sink) {
        if (sink_)
            sink_->InputOpened(input);
    }
    ~SinkReading() {
        if (sink_)
            sink_->InputDone();
    }
    SinkReading(const SinkReading&) = delete;
    SinkReading& operator=(const SinkReading&) = delete;

private:
    PipelineSink* sink_;
};

// The row of a text format whose record `line` is, or nullptr.
const FormatRow* RecordLineFormat(std::string_view line) {
    for (const FormatRow& row : Formats()) {
        if (row.isRecordLine && row.isRecordLine(line))
            return &row;
    }
    return nullptr;
}

} // namespace

ImageFormat FormatOfContent(const std::string& path) {
    Stream file(OpenFile(path, "rb"));
    if (!file)
        return ImageFormat::Bin;
    unsigned char start[kLookedAt];
    const size_t size = std::fread(start, 1, sizeof start, file.get());
    for (const FormatRow& row : Formats()) {
        if (row.startsFile && row.startsFile(start, size))
            return row.format;
    }
    size_t at = size >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (;;) {
        while (at < size && IsBlank(start[at]))
            ++at;
        if (at == size)
            return ImageFormat::Bin;
        size_t end = at;
        while (end < size && start[end] != '\n' && start[end] != '\r')
            ++end;
        const std::string_view line(reinterpret_cast<const char*>(start) + at, end - at);
        if (const FormatRow* row = RecordLineFormat(line))
            return row->format;
        // A comment line is passed over; any other byte makes the input BIN.
        for (; at < end; ++at) {
            if (!IsText(start[at]))
                return ImageFormat::Bin;
        }
    }
}

ResultCode ReadImageInput(const ImageInput& input, const FormatReadOptions& defaults,
                          MemoryImage& image, const std::atomic<bool>& stop, ResultDetail* detail,
                          PipelineSink* sink, std::vector<FormatFact>* facts) {
    const FormatRow& row = RowOf(input.format ? *input.format : FormatOfContent(input.path));
    if (row.holdsAddresses && input.address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = std::string(row.article) +
                                  " holds its own addresses: @ADDR places BIN inputs only"});
    FormatReadOptions options = defaults;
    if (input.address)
        options.address = input.address;
    if (!row.holdsAddresses && !options.address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = "read as BIN, it needs an address: give IN@ADDR or --base ADDR"});
    Stream source(OpenFile(input.path, row.text ? "r" : "rb"));
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    const SinkReading reading(sink, source.get());
    return row.read(source.get(), options, image, stop, detail, facts);
}
