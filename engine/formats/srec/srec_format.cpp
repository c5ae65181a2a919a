// Motorola S-records' row of the format table.
#include "formats/srec/srec_format.h"

#include "formats/srec/srec_image.h"

namespace {

constexpr const char* kExtensions[] = {"srec", "s19", "s28", "s37", "mot"};

ResultCode Read(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail, std::vector<FormatFact>*) {
    return ReadSrecImage(source, image, stop, detail, options.repeated);
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    const SrecCount count = !options.srecCount   ? SrecCount::WhenItFits
                            : *options.srecCount ? SrecCount::Always
                                                 : SrecCount::Never;
    return WriteSrecImage(image, dest,
                          {options.srecAddressBytes, options.recordLength, options.srecHeader,
                           options.writeStart, count, options.lineEnding.value_or(LineEnding::Lf)},
                          stop, detail);
}

// Two digits a byte, and the type, count, address and checksum of an S3 record with its line
// feed: 15 more characters a record, 16 with CR LF.
uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    const uint64_t length = options.recordLength;
    const uint64_t more = options.lineEnding == LineEnding::CrLf ? 16 : 15;
    return image.byteCount() * 2 + (image.byteCount() + length - 1) / length * more;
}

// .s28 names S2 records and .s37 S3 by convention, unless a width is given; .s19 and .srec keep
// the fewest address bytes that fit.
void ExtensionOptions(std::string_view extension, FormatWriteOptions& options) {
    if (options.srecAddressBytes == 0)
        options.srecAddressBytes = extension == "s28" ? 3 : extension == "s37" ? 4 : 0;
}

// Without a width the records may need 4 address bytes: the range that fits every width.
unsigned RecordMax(unsigned addressBytes) {
    return SrecMaxRecordLength(addressBytes ? addressBytes : 4);
}

} // namespace

FormatRow SrecFormat() {
    return {.format = ImageFormat::Srec,
            .name = "srec",
            .displayName = "S-records",
            .title = "Motorola S-records",
            .article = "an S-record file",
            .extensions = kExtensions,
            .text = true,
            .isRecordLine = IsSrecRecordLine,
            .read = Read,
            .write = Write,
            .outputSize = Size,
            .exactSize = false,
            .options = OPTION_RECORD_LENGTH | OPTION_SREC_ADDRESS_BYTES | OPTION_LINE_ENDING |
                       OPTION_SREC_HEADER | OPTION_SREC_COUNT,
            .extensionOptions = ExtensionOptions,
            .recordDefault = 32,
            .recordMax = RecordMax};
}
