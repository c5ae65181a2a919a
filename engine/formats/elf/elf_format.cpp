// ELF/AXF's row of the format table: read only, at the load addresses a programmer flashes.
#include "formats/elf/elf_format.h"

#include "formats/elf/elf_definitions.h"
#include "formats/elf/elf_image.h"

#include <cstring>

namespace {

constexpr const char* kExtensions[] = {"elf", "axf", "out"};

bool StartsFile(const uint8_t* start, size_t size) {
    return size >= SELFMAG && std::memcmp(start, ELFMAG, SELFMAG) == 0;
}

ResultCode Read(FILE* source, const FormatReadOptions&, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail, std::vector<FormatFact>*) {
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    const ResultCode code =
        ReadElfParts(source, ElfImagePlacement::LoadAddresses, facts, parts, stop, detail);
    if (code == CONV_OK)
        image = MergeElfParts(std::move(parts), facts);
    return code;
}

} // namespace

FormatRow ElfFormat() {
    return {.format = ImageFormat::Elf,
            .name = "elf",
            .displayName = "ELF",
            .title = "ELF/AXF",
            .article = "an ELF/AXF file",
            .extensions = kExtensions,
            .startsFile = StartsFile,
            .read = Read};
}
