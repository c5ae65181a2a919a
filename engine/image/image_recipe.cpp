/*
 * Turns an ImageRecipe into what the format layer and the checksums take, filling in a default for
 * each setting left unset. OutputFormat settles the row of the output format first, and
 * WriteOptions builds on that row's record default and extension hook. The three checksum helpers
 * branch on the same question, whether the request is of kind Crc, whose width and name come from
 * its own parameters.
 */
#include "image/image_recipe.h"

const FormatRow& OutputFormat(const ImageRecipe& recipe) {
    if (recipe.to)
        return RowOf(*recipe.to);
    const FormatRow* named = FormatOfExtension(recipe.output);
    // An extension that names a format without a writer falls back to BIN just like an unknown
    // one.
    return named && named->write ? *named : RowOf(ImageFormat::Bin);
}

FormatWriteOptions WriteOptions(const ImageRecipe& recipe) {
    const FormatRow& row = OutputFormat(recipe);
    FormatWriteOptions options;
    options.srecAddressBytes = recipe.srecAddressBytes;
    options.uf2Family = recipe.uf2Family;
    options.recordLength = recipe.recordLength.value_or(row.recordDefault);
    // The recipe counts bits, the writer bytes: 32 gives 4, and unset gives 8 / 8 = 1.
    options.wordBytes = recipe.wordBits.value_or(8) / 8;
    options.bigEndian = recipe.bigEndian.value_or(false);
    if (recipe.cName)
        options.cName = *recipe.cName;
    options.cConst = recipe.cConst;
    // Unset IDs keep the values FormatWriteOptions starts with, so those defaults live in one
    // place.
    options.dfuVendor = recipe.dfuVendor.value_or(options.dfuVendor);
    options.dfuProduct = recipe.dfuProduct.value_or(options.dfuProduct);
    options.dfuDevice = recipe.dfuDevice.value_or(options.dfuDevice);
    options.lineEnding = recipe.lineEnding;
    options.hexAddressing = recipe.hexAddressing.value_or(HexAddressing::Linear);
    options.hexWordAddresses = recipe.hexWordAddresses;
    options.srecHeader = recipe.srecHeader.value_or("");
    options.srecCount = recipe.srecCount;
    // Runs last, so that the hook sees the options already filled from the recipe.
    if (row.extensionOptions)
        row.extensionOptions(ExtensionOf(recipe.output), options);
    return options;
}

FormatReadOptions ReadOptions(const ImageRecipe& recipe) {
    return {recipe.base, recipe.uf2Family, recipe.hexWordAddresses, {.policy = recipe.overlap}};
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
