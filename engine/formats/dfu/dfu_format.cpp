// The DfuSe row of the format table: the STM32 USB DFU boot loader's files.
#include "formats/dfu/dfu_format.h"

#include "formats/dfu/dfuse_image.h"

namespace {

constexpr const char* kExtensions[] = {"dfu"};

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    return WriteDfuSeImage(image, dest, {options.dfuVendor, options.dfuProduct, options.dfuDevice},
                           stop, detail);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions&) {
    return DfuSeOutputSize(image);
}

} // namespace

FormatRow DfuFormat() {
    return {.format = ImageFormat::Dfu,
            .name = "dfu",
            .displayName = "DfuSe",
            .title = "DfuSe",
            .article = "a DfuSe file",
            .extensions = kExtensions,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_DFU_IDS};
}
