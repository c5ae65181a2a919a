// The Verilog memory's row of the format table: $readmemh files for FPGA block RAM.
#include "formats/vmem/vmem_format.h"

#include "formats/vmem/vmem_image.h"

namespace {

constexpr const char* kExtensions[] = {"vmem", "mem"};

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    // The braces follow VmemOptions' field order: word width, then byte order. No other option
    // reaches the writer.
    return WriteVmemImage(image, dest, {options.wordBytes, options.bigEndian}, stop, detail);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    // Passes the same two settings as Write, so the size told beforehand agrees with the file then
    // written.
    return VmemOutputSize(image, {options.wordBytes, options.bigEndian});
}

} // namespace

FormatRow VmemFormat() {
    // The 64-bit limit agrees with the widest word WriteVmemImage accepts, 8 bytes.
    return {.format = ImageFormat::Vmem,
            .name = "vmem",
            .displayName = "Verilog memory",
            .title = "Verilog memory",
            .article = "a Verilog memory file",
            .extensions = kExtensions,
            .text = true,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_WORD_WIDTH,
            .wordBitsMax = 64};
}
