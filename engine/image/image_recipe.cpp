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
    return {recipe.base, recipe.uf2Family, {.policy = recipe.overlap}};
}
