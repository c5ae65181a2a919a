#include "image/recipe_paths.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Lexical only: no file is looked at, so that a recipe can name files not yet built.
std::string Relative(const std::string& path, const std::string& folder) {
    // Empty when one has a root and the other none, or their drives differ.
    const fs::path relative = fs::path(path).lexically_relative(fs::path(folder));
    return relative.empty() ? path : relative.generic_string();
}

std::string Resolved(const std::string& path, const std::string& folder) {
    const fs::path file(path);
    if (folder.empty() || file.has_root_path())
        return path;
    return (fs::path(folder) / file).generic_string();
}

template <class Change> ImageRecipe WithPaths(ImageRecipe recipe, Change change) {
    for (ImageInput& input : recipe.inputs)
        input.path = change(input.path);
    recipe.output = change(recipe.output);
    return recipe;
}

} // namespace

std::string FolderOf(const std::string& path) {
    return fs::path(path).parent_path().generic_string();
}

ImageRecipe RelativeTo(const ImageRecipe& recipe, const std::string& folder) {
    return WithPaths(recipe, [&folder](const std::string& path) { return Relative(path, folder); });
}

ImageRecipe ResolvedFrom(const ImageRecipe& recipe, const std::string& folder) {
    return WithPaths(recipe, [&folder](const std::string& path) { return Resolved(path, folder); });
}
