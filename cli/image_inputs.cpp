/*
 * Recognises an input's format by its first bytes and loads the input into one memory image.
 * ReadImageInput asks FormatOfContent, settles whether an address is needed or forbidden, and only
 * then opens the file again and passes the stream to the reader of that format.
 */
#include "image_inputs.h"

#include "bin_image.h"
#include "elf_image.h"
#include "hex_image.h"
#include "srec_image.h"
#include "text_and_streams.h"

#include <cstdio>
#include <cstring>
#include <elf.h>
#include <memory>

namespace {

const char* FormatName(InputFormat format) {
    switch (format) {
    case InputFormat::Elf:
        return "an ELF/AXF file";
    case InputFormat::Hex:
        return "an Intel HEX file";
    default:
        return "an S-record file";
    }
}

} // namespace

InputFormat FormatOfContent(const std::string& path) {
    Stream file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return InputFormat::Bin;
    unsigned char start[256];
    const size_t size = std::fread(start, 1, sizeof start, file.get());
    if (size >= SELFMAG && std::memcmp(start, ELFMAG, SELFMAG) == 0)
        return InputFormat::Elf;
    // A UTF-8 byte order mark and blanks may precede the first record: EF BB BF 0A 3A starts at 3,
    // skips the line feed and finds ':' at 4. The search stays within the bytes read, so a file
    // whose first 256 bytes are all blanks ends as BIN.
    size_t at = size >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < size &&
           (start[at] == ' ' || start[at] == '\t' || start[at] == '\r' || start[at] == '\n'))
        ++at;
    if (at < size && start[at] == ':')
        return InputFormat::Hex;
    if (at + 1 < size && (start[at] == 'S' || start[at] == 's') && start[at + 1] >= '0' &&
        start[at + 1] <= '9')
        return InputFormat::Srec;
    return InputFormat::Bin;
}

ImageResult ReadImageInput(const ImageInput& input, std::optional<uint32_t> base,
                           MemoryImage& image) {
    const InputFormat format = FormatOfContent(input.path);
    if (format != InputFormat::Bin && input.address)
        return ImageResult::Fail(CONV_ERR_BAD_PARAM, std::string("is ") + FormatName(format) +
                                                         ", which holds its own addresses: "
                                                         "@ADDR places BIN inputs only");
    // The input's own address wins over the base, which serves inputs without one.
    const std::optional<uint32_t> address = input.address ? input.address : base;
    if (format == InputFormat::Bin && !address)
        return ImageResult::Fail(CONV_ERR_BAD_PARAM,
                                 "is read as BIN, which needs an address: give it as "
                                 "IN@ADDR or --base ADDR");
    Stream source(
        std::fopen(input.path.c_str(),
                   format == InputFormat::Hex || format == InputFormat::Srec ? "r" : "rb"));
    if (!source)
        return ImageResult::Fail(CONV_ERR_OPEN_SOURCE, "can't open it");
    switch (format) {
    case InputFormat::Elf: {
        // The ELF parts are read into a list of their own and merged after success, so a failed
        // read leaves image untouched; the other readers get image itself.
        ElfFileFacts facts;
        std::vector<MemoryImage> parts;
        ImageResult result =
            ReadElfParts(source.get(), ElfImagePlacement::LoadAddresses, facts, parts);
        if (!result.failed())
            image = MergeElfParts(std::move(parts), facts);
        return result;
    }
    case InputFormat::Hex:
        return ReadHexImage(source.get(), image);
    case InputFormat::Srec:
        return ReadSrecImage(source.get(), image);
    case InputFormat::Bin:
        // A BIN input without an address was refused above, so there is a value to dereference
        // here.
        return ReadBinImage(source.get(), *address, image);
    }
    return {};
}
