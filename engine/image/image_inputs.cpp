/*
 * Works out which format an input has and reads it into a memory image. The content is looked at
 * only when the input names no format, so such a file is opened twice, once to look and once to
 * read. The address rules are checked between the two, before the reading stream is opened or the
 * sink hears of it. The stream then goes to the reader for that format.
 */
#include "image/image_inputs.h"

#include "core/text_and_streams.h"
#include "formats/bin/bin_image.h"
#include "formats/elf/elf_image.h"
#include "formats/hex/hex_image.h"
#include "formats/srec/srec_image.h"

#include "formats/elf/elf_definitions.h"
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

const char* FormatName(InputFormat format) {
    switch (format) {
    case InputFormat::Elf:
        return "an ELF/AXF file";
    case InputFormat::Hex:
        return "an Intel HEX file";
    default:
        // BIN doesn't get here, since the one caller asks only about formats that hold their own
        // addresses.
        return "an S-record file";
    }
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

} // namespace

InputFormat FormatOfContent(const std::string& path) {
    Stream file(OpenFile(path, "rb"));
    // A file that can't be opened counts as BIN; once the address check passes, the open in
    // ReadImageInput reports the failure.
    if (!file)
        return InputFormat::Bin;
    unsigned char start[kLookedAt];
    const size_t size = std::fread(start, 1, sizeof start, file.get());
    if (size >= SELFMAG && std::memcmp(start, ELFMAG, SELFMAG) == 0)
        return InputFormat::Elf;
    size_t at = size >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (;;) {
        while (at < size && IsBlank(start[at]))
            ++at;
        if (at == size)
            return InputFormat::Bin;
        // Only the first non-blank character of a line is tested, so a colon inside a comment
        // doesn't count. With "# note" on one line and ":10" on the next, the comment is passed
        // over and the second line decides for HEX.
        if (start[at] == ':')
            return InputFormat::Hex;
        // The digit keeps a comment such as "Start of data" from being taken for a record.
        if (at + 1 < size && (start[at] == 'S' || start[at] == 's') && start[at + 1] >= '0' &&
            start[at + 1] <= '9')
            return InputFormat::Srec;
        // A comment line is passed over; any other byte makes the input BIN.
        for (; at < size && start[at] != '\n' && start[at] != '\r'; ++at) {
            if (!IsText(start[at]))
                return InputFormat::Bin;
        }
    }
}

ResultCode ReadImageInput(const ImageInput& input, std::optional<uint32_t> base, MemoryImage& image,
                          const std::atomic<bool>& stop, ResultDetail* detail, PipelineSink* sink) {
    // A format named by the input wins over the content, so raw data that happens to begin with a
    // colon can still be read as BIN.
    const InputFormat format = input.format ? *input.format : FormatOfContent(input.path);
    if (format != InputFormat::Bin && input.address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = std::string(FormatName(format)) +
                                  " holds its own addresses: @ADDR places BIN inputs only"});
    // The input's own address goes before the common base, which the other formats simply don't
    // use.
    const std::optional<uint32_t> address = input.address ? input.address : base;
    if (format == InputFormat::Bin && !address)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = "read as BIN, it needs an address: give IN@ADDR or --base ADDR"});
    Stream source(OpenFile(input.path,
                           format == InputFormat::Hex || format == InputFormat::Srec ? "r" : "rb"));
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    // Declared after the stream, so it is destroyed first: on every return the sink hears
    // InputDone while the stream is still open.
    const SinkReading reading(sink, source.get());
    switch (format) {
    case InputFormat::Elf: {
        ElfFileFacts facts;
        std::vector<MemoryImage> parts;
        const ResultCode code = ReadElfParts(source.get(), ElfImagePlacement::LoadAddresses, facts,
                                             parts, stop, detail);
        // The parts are merged only when the whole file was read, so a failed ELF read leaves the
        // caller's image as it was.
        if (code == CONV_OK)
            image = MergeElfParts(std::move(parts), facts);
        return code;
    }
    case InputFormat::Hex:
        return ReadHexImage(source.get(), image, stop, detail);
    case InputFormat::Srec:
        return ReadSrecImage(source.get(), image, stop, detail);
    case InputFormat::Bin:
        // The address is present here, as BIN without one was refused above.
        return ReadBinImage(source.get(), *address, image, stop, detail);
    }
    return CONV_OK;
}
