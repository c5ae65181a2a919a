/*
 * Turns names and file extensions into formats and settles what a recipe leaves open. Text is
 * lowered before matching, so case doesn't matter, and an unknown name gives an empty result. The
 * default record length follows from the output format, which may itself come from the output's
 * extension.
 */
#include "image/image_recipe.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, which a plain char of a non-ASCII byte can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::optional<InputFormat> InputFormatByName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "bin")
        return InputFormat::Bin;
    if (lower == "hex")
        return InputFormat::Hex;
    if (lower == "srec")
        return InputFormat::Srec;
    if (lower == "elf")
        return InputFormat::Elf;
    return std::nullopt;
}

std::optional<ImageFormat> FormatOfExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "build.hex/image" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::string extension = Lower(path.substr(dot + 1));
    if (extension == "bin")
        return ImageFormat::Bin;
    if (extension == "hex" || extension == "ihx")
        return ImageFormat::Hex;
    for (const char* srec : {"s19", "s28", "s37", "srec", "mot"}) {
        if (extension == srec)
            return ImageFormat::Srec;
    }
    return std::nullopt;
}

ImageFormat OutputFormat(const ImageRecipe& recipe) {
    return recipe.to.value_or(FormatOfExtension(recipe.output).value_or(ImageFormat::Bin));
}

unsigned RecordLength(const ImageRecipe& recipe) {
    // BIN falls on the 32 side too.
    return recipe.recordLength.value_or(OutputFormat(recipe) == ImageFormat::Hex ? 16 : 32);
}
