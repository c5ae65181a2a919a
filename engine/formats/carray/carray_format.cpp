// The C array's row of the format table: C source to compile an image into another program.
#include "formats/carray/carray_format.h"

#include "formats/carray/carray_image.h"

namespace {

constexpr const char* kExtensions[] = {"c", "h"};

CArrayOptions ArrayOptions(const FormatWriteOptions& options) {
    return {options.wordBytes, options.bigEndian, options.cName, options.cConst};
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    return WriteCArrayImage(image, dest, ArrayOptions(options), stop, detail);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    return CArrayOutputSize(image, ArrayOptions(options));
}

} // namespace

FormatRow CArrayFormat() {
    return {.format = ImageFormat::CArray,
            .name = "c",
            .displayName = "C array",
            .title = "C array",
            .article = "a C array",
            .extensions = kExtensions,
            .text = true,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_WORD_WIDTH | OPTION_C_ARRAY,
            .wordBitsMax = 32};
}
