#include "image/image_recipe.h"

const FormatRow& OutputFormat(const ImageRecipe& recipe) {
    if (recipe.to)
        return RowOf(*recipe.to);
    const FormatRow* named = FormatOfExtension(recipe.output);
    return named && named->write ? *named : RowOf(ImageFormat::Bin);
}

FormatWriteOptions WriteOptions(const ImageRecipe& recipe) {
    FormatWriteOptions options;
    options.srecAddressBytes = recipe.srecAddressBytes;
    options.uf2Family = recipe.uf2Family;
    options.recordLength = recipe.recordLength.value_or(OutputFormat(recipe).recordDefault);
    return options;
}

FormatReadOptions ReadOptions(const ImageRecipe& recipe) {
    return {recipe.base, recipe.uf2Family};
}
