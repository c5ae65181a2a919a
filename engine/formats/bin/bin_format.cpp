// BIN's row of the format table: raw bytes from an address the user gives, written from the
// lowest address with 0xFF in the gaps.
#include "formats/bin/bin_format.h"

#include "formats/bin/bin_image.h"

namespace {

constexpr const char* kExtensions[] = {"bin"};

ResultCode Read(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail, std::vector<FormatFact>*) {
    return ReadBinImage(source, options.address.value_or(0), image, stop, detail);
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions&,
                 const std::atomic<bool>& stop, ResultDetail*) {
    return WriteBinImage(image, dest, 0xFF, stop);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions&) {
    return image.end() - image.lowest();
}

} // namespace

FormatRow BinFormat() {
    return {.format = ImageFormat::Bin,
            .name = "bin",
            .displayName = "BIN",
            .title = "BIN",
            .article = "a BIN image",
            .extensions = kExtensions,
            .holdsAddresses = false,
            .read = Read,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_MAX_BIN_SIZE};
}
