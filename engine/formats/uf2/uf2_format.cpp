// UF2's row of the format table: the blocks of drag-and-drop boot loaders, with their family.
#include "formats/uf2/uf2_format.h"

#include "core/text_and_streams.h"
#include "formats/uf2/uf2_families.h"
#include "formats/uf2/uf2_image.h"

namespace {

constexpr const char* kExtensions[] = {"uf2"};

std::string FamilyText(uint32_t id) {
    const char* name = Uf2FamilyName(id);
    // Eight digits with leading zeros, so that a small ID still looks like one.
    return name ? Format("%s (0x%08X)", name, id) : Format("0x%08X", id);
}

ResultCode Read(FILE* source, const FormatReadOptions& options, MemoryImage& image,
                const std::atomic<bool>& stop, ResultDetail* detail,
                std::vector<FormatFact>* facts) {
    Uf2Layout layout;
    const ResultCode code =
        ReadUf2Image(source, image, options.uf2Family, stop, detail, &layout, options.repeated);
    // The facts are built only after a full read, since a refused or stopped one leaves the layout
    // partly counted.
    if (code != CONV_OK || facts == nullptr)
        return code;
    std::string families;
    // Each ID stands here once, in the order the file first shows it. Blocks without the family
    // flag add none, so a file of such blocks alone gives "none".
    for (const uint32_t id : layout.families)
        families += (families.empty() ? "" : ", ") + FamilyText(id);
    facts->push_back({"family", "Family:", families.empty() ? "none" : families});
    // The skipped blocks are part of the first number: those of other families and those not meant
    // for main flash.
    facts->push_back(
        {"blocks", "Blocks:",
         Format("%llu of 512 bytes, %llu skipped", static_cast<unsigned long long>(layout.blocks),
                static_cast<unsigned long long>(layout.skipped))});
    facts->push_back({"blockData", "Block data:",
                      layout.payload ? Format("%u bytes a block", layout.payload)
                                     : std::string("differs between blocks")});
    return code;
}

ResultCode Write(const MemoryImage& image, FILE* dest, const FormatWriteOptions& options,
                 const std::atomic<bool>& stop, ResultDetail* detail) {
    // For UF2 the record length is the data bytes a block; WriteUf2Image refuses one out of range.
    return WriteUf2Image(image, dest, {options.recordLength, options.uf2Family}, stop, detail);
}

uint64_t Size(const MemoryImage& image, const FormatWriteOptions& options) {
    // The family plays no part: its field is in the block whether it is used or not.
    return Uf2OutputSize(image, options.recordLength);
}

unsigned RecordMax(unsigned) {
    return UF2_MAX_PAYLOAD;
}

} // namespace

FormatRow Uf2Format() {
    // UF2 is binary, so it is told by its first bytes through LooksLikeUf2 and offers no choice of
    // line ending.
    return {.format = ImageFormat::Uf2,
            .name = "uf2",
            .displayName = "UF2",
            .title = "UF2",
            .article = "a UF2 file",
            .extensions = kExtensions,
            .startsFile = LooksLikeUf2,
            .read = Read,
            .write = Write,
            .outputSize = Size,
            .options = OPTION_RECORD_LENGTH,
            .recordDefault = UF2_DEFAULT_PAYLOAD,
            .recordMax = RecordMax};
}
