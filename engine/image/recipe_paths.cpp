#include "image/recipe_paths.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Through UTF-8: a path made of a narrow string reads it in the system's code page on Windows,
// which would lose names outside it.
fs::path PathOf(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Lexical only: no file is looked at, so that a recipe can name files not yet built.
std::string Relative(const std::string& path, const std::string& folder) {
    // Empty when one has a root and the other none, or their drives differ.
    const fs::path relative = PathOf(path).lexically_relative(PathOf(folder));
    return relative.empty() ? path : TextOf(relative);
}

std::string Resolved(const std::string& path, const std::string& folder) {
    const fs::path file = PathOf(path);
    if (folder.empty() || file.has_root_path())
        return path;
    return TextOf(PathOf(folder) / file);
}

template <class Change> ImageRecipe WithPaths(ImageRecipe recipe, Change change) {
    for (ImageInput& input : recipe.inputs)
        input.path = change(input.path);
    recipe.output = change(recipe.output);
    return recipe;
}

} // namespace

std::string FolderOf(const std::string& path) {
    return TextOf(PathOf(path).parent_path());
}

ImageRecipe RelativeTo(const ImageRecipe& recipe, const std::string& folder) {
    return WithPaths(recipe, [&folder](const std::string& path) { return Relative(path, folder); });
}

ImageRecipe ResolvedFrom(const ImageRecipe& recipe, const std::string& folder) {
    return WithPaths(recipe, [&folder](const std::string& path) { return Resolved(path, folder); });
}
