#include "image/image_recipe.h"

const FormatRow& OutputFormat(const ImageRecipe& recipe) {
    if (recipe.to)
        return RowOf(*recipe.to);
    const FormatRow* named = FormatOfExtension(recipe.output);
    return named && named->write ? *named : RowOf(ImageFormat::Bin);
}

FormatWriteOptions WriteOptions(const ImageRecipe& recipe) {
    const FormatRow& row = OutputFormat(recipe);
    FormatWriteOptions options;
    options.srecAddressBytes = recipe.srecAddressBytes;
    options.uf2Family = recipe.uf2Family;
    options.recordLength = recipe.recordLength.value_or(row.recordDefault);
    if (row.extensionOptions)
        row.extensionOptions(ExtensionOf(recipe.output), options);
    return options;
}

FormatReadOptions ReadOptions(const ImageRecipe& recipe) {
    return {recipe.base, recipe.uf2Family};
}

unsigned StoredWidth(const ChecksumRequest& request) {
    return request.kind == ChecksumKind::Crc ? CrcWidthBytes(request.crc)
                                             : ChecksumWidth(request.kind);
}

Checksum ChecksumOf(const ChecksumRequest& request) {
    return request.kind == ChecksumKind::Crc ? Checksum(request.crc)
                                             : Checksum(request.kind, request.bigEndian);
}

std::string ChecksumWord(const ChecksumRequest& request) {
    return request.kind == ChecksumKind::Crc ? CrcParametersText(request.crc)
                                             : std::string(ChecksumName(request.kind));
}
