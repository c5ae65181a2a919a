// The paths of a recipe as seen from a folder: a recipe file names its inputs and output
// relative to its own folder, and a command run there (after a cd) does the same.
#pragma once

#include "image/image_recipe.h"

#include <string>

// The folder of the file `path`, as written: "" for a bare name.
std::string FolderOf(const std::string& path);

// `recipe` with every absolute path (inputs and output) written relative to the absolute
// `folder`, with '/' between names; a path on another drive stays absolute.
ImageRecipe RelativeTo(const ImageRecipe& recipe, const std::string& folder);

// `recipe` with every relative path taken from `folder` ("" leaves them as they are).
ImageRecipe ResolvedFrom(const ImageRecipe& recipe, const std::string& folder);
