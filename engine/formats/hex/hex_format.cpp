// Intel HEX's row of the format table: the strict reader and the record writer.
#include "formats/hex/hex_format.h"

#include "formats/hex/hex_digits.h"
#include "formats/hex/hex_image.h"
#include "formats/hex/hex_records.h"

namespace {

constexpr const char* kExtensions[] = {"hex", "ihx"};

// A line of a record's characters, ':' and hexadecimal digits (whose faults the reader names
// with their line), or one that holds a whole record after other text (which the reader refuses
// with its line rather than read the file as BIN). Binary data that holds a ':' is no record.
bool IsRecordLine(std::string_view line) {
    return (line.starts_with(':') && HoldsOnlyHexDigits(line.substr(1))) ||
           HexRecordColumn(line.data(), line.size()) != 0;
}

ResultCode Read(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail, std::vector<FormatFact>*) {
    return ReadHexImage(source, image, stop, detail, nullptr, HexUnitOf(options.hexWordAddresses),
                        options.repeated);
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    const HexRecordStyle style = {options.lineEnding.value_or(LineEnding::CrLf),
                                  options.hexAddressing, HexUnitOf(options.hexWordAddresses)};
    return WriteHexImage(image, dest, {options.recordLength, options.writeStart, style}, stop,
                         detail);
}

// A record line carries its bytes as two digits each, and its type, count, address and
// checksum: 13 more characters with the CR LF, 12 with LF.
uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    const uint64_t length = options.recordLength;
    const uint64_t more = options.lineEnding == LineEnding::Lf ? 12 : 13;
    return image.byteCount() * 2 + (image.byteCount() + length - 1) / length * more;
}

unsigned RecordMax(unsigned) {
    return 255;
}

} // namespace

FormatRow HexFormat() {
    return {.format = ImageFormat::Hex,
            .name = "hex",
            .displayName = "Intel HEX",
            .title = "Intel HEX",
            .article = "an Intel HEX file",
            .extensions = kExtensions,
            .text = true,
            .isRecordLine = IsRecordLine,
            .read = Read,
            .write = Write,
            .outputSize = Size,
            .exactSize = false,
            .options = OPTION_RECORD_LENGTH | OPTION_LINE_ENDING | OPTION_HEX_ADDRESS |
                       OPTION_HEX_WORD_ADDRESSES,
            .readOptions = OPTION_HEX_WORD_ADDRESSES,
            .recordDefault = 16,
            .recordMax = RecordMax};
}
