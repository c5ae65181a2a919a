// TI-TXT's row of the format table: the MSP430 boot-strap loader's text.
#include "formats/titxt/titxt_format.h"

#include "formats/titxt/titxt_image.h"

namespace {

constexpr const char* kExtensions[] = {"txt"};

ResultCode Read(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail, std::vector<FormatFact>*) {
    // Only the rule for repeated bytes is taken from the options. The vector of facts stays
    // unnamed and untouched, so a TI-TXT read adds none to it.
    return ReadTiTxtImage(source, image, stop, detail, options.repeated);
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    // An unset line ending becomes CR LF here and in Size alike. With unlike defaults the foretold
    // size would be off by one byte for each line written.
    return WriteTiTxtImage(image, dest,
                           {options.recordLength, options.lineEnding.value_or(LineEnding::CrLf)},
                           stop, detail);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    return TiTxtOutputSize(image, options.recordLength,
                           options.lineEnding.value_or(LineEnding::CrLf));
}

// The argument is ignored: the limit is 255 data bytes a line whatever is passed, the same bound
// WriteTiTxtImage refuses beyond.
unsigned RecordMax(unsigned) {
    return TITXT_MAX_LINE;
}

} // namespace

FormatRow TiTxtFormat() {
    return {.format = ImageFormat::TiTxt,
            .name = "titxt",
            .displayName = "TI-TXT",
            .title = "TI-TXT",
            .article = "a TI-TXT file",
            .extensions = kExtensions,
            .text = true,
            .isRecordLine = IsTiTxtRecordLine,
            .read = Read,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_RECORD_LENGTH | OPTION_LINE_ENDING,
            .recordDefault = TITXT_DEFAULT_LINE,
            .recordMax = RecordMax};
}
