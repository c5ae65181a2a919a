/*
 * Tells an input's format from its content and reads the input into a memory image, moved by its
 * offset when it has one. ReadImageInput settles the format first, then the address, and only then
 * opens the source, so a refusal of either comes before the sink hears anything. The row of the
 * format table supplies the reader, and the same table drives the detection by magic and by record
 * line. The move comes last, because its limits depend on the addresses the reader found.
 */
#include "image/image_inputs.h"

#include "core/limits.h"
#include "core/text_and_streams.h"
#include "formats/hex/hex_line_reader.h"
#include "image/recipe_words.h"
#include "os/open_file.h"
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// How much of an input's start a binary format's magic takes at most.
constexpr size_t kMagicBytes = 64;

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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
    // A copy would call InputDone a second time for the same input.
    SinkReading(const SinkReading&) = delete;
    SinkReading& operator=(const SinkReading&) = delete;

private:
    PipelineSink* sink_;
};

// The row of a text format whose record line `text` is, or nullptr.
const FormatRow* RecordLineFormat(std::string_view text) {
    for (const FormatRow& row : Formats()) {
        if (row.isRecordLine && row.isRecordLine(text))
            return &row;
    }
    return nullptr;
}

// Moves `part` by `offset`, or says why not: its data (or start address) would leave the 4 GiB
// address space.
std::optional<std::string> MoveInput(MemoryImage& part, int64_t offset) {
    // With neither bytes nor a start address there is nothing an offset could push out of range.
    if (part.empty() && !part.start)
        return std::nullopt;
    uint64_t low = part.empty() ? *part.start : part.lowest();
    // The end is exclusive, so a lone start address counts as a span of one byte.
    uint64_t high = part.empty() ? *part.start + 1 : part.end();
    if (part.start) {
        low = std::min(low, *part.start);
        high = std::max(high, *part.start + 1);
    }
    if (offset < 0 && low < uint64_t(-offset))
        return OffsetWord(offset) + " moves its lowest address " + Format("0x%08" PRIX64, low) +
               " below 0";
    // Reaching the limit exactly is allowed: an end of 0xFFFF0000 moved by 0x10000 gives
    // 0x100000000, whose last byte is at 0xFFFFFFFF.
    if (offset > 0 && high + uint64_t(offset) > ADDRESS_SPACE)
        return OffsetWord(offset) + " moves its highest address " +
               Format("0x%08" PRIX64, high - 1) + " past 0xFFFFFFFF";
    // A negative offset wraps to its two's complement, and adding that modulo 2^64 subtracts:
    // -0x1000 takes 0x08001000 to 0x08000000.
    part.MoveBy(static_cast<uint64_t>(offset));
    return std::nullopt;
}

} // namespace

ImageFormat FormatOfContent(const std::string& path) {
    Stream file(OpenFile(path, "rb"));
    if (!file)
        return ImageFormat::Bin;
    unsigned char start[kMagicBytes];
    const size_t size = std::fread(start, 1, sizeof start, file.get());
    for (const FormatRow& row : Formats()) {
        if (row.startsFile && row.startsFile(start, size))
            return row.format;
    }
    // The first record line tells, whatever comes before it; the line reader passes over a
    // byte-order mark.
    std::rewind(file.get());
    HexLineReader reader(file.get());
    const char* line;
    size_t length;
    while (reader.ready() && reader.Next(&line, &length)) {
        // A long line arrives in pieces, and a ':' or 'S' that happens to begin a later piece must
        // not pass for a record.
        if (!reader.startsLine())
            continue;
        std::string_view text(line, length);
        while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        if (const FormatRow* row = text.empty() ? nullptr : RecordLineFormat(text))
            return row->format;
    }
    return ImageFormat::Bin;
}

ResultCode ReadImageInput(const ImageInput& input, const FormatReadOptions& defaults,
                          MemoryImage& image, const std::atomic<bool>& stop, ResultDetail* detail,
                          PipelineSink* sink, std::vector<FormatFact>* facts) {
    const FormatRow& row = RowOf(input.format ? *input.format : FormatOfContent(input.path));
    if (row.holdsAddresses && input.address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = std::string(row.article) +
                                  " holds its own addresses: @ADDR places BIN inputs only "
                                  "(@+OFFSET or @-OFFSET moves any input); --from bin reads it "
                                  "as BIN"});
    FormatReadOptions options = defaults;
    if (input.address)
        options.address = input.address;
    // An offset alone places BIN data: read at 0 and then moved, @+0x1000 puts the first byte at
    // 0x1000. With a default address of 0x8000 it would land at 0x9000.
    if (input.offset && !options.address)
        options.address = 0;
    if (!row.holdsAddresses && !options.address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = "read as BIN, it needs an address: give IN@ADDR or --base ADDR"});
    Stream source(OpenFile(input.path, row.text ? "r" : "rb"));
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    // Declared after the source, so it is destroyed first: on every return below, the sink hears
    // InputDone while the file is still open.
    const SinkReading reading(sink, source.get());
    const ResultCode code = row.read(source.get(), options, image, stop, detail, facts);
    if (code != CONV_OK || !input.offset)
        return code;
    if (const std::optional<std::string> refusal = MoveInput(image, *input.offset))
        return Refused(CONV_ERR_BAD_PARAM, detail, {.reason = *refusal});
    return CONV_OK;
}
