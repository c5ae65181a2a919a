// The paths of a recipe as seen from a folder: a recipe file names its inputs and output
// relative to its own folder, and a command run there (after a cd) does the same.
#pragma once

#include "image/image_recipe.h"

#include <string>

// The folder of the file `path`, as written: "" for a bare name.
std::string FolderOf(const std::string& path);

// `recipe` with every path (inputs and output) written relative to `folder`, with '/' between
// names: both absolute, or both relative to the same folder. A path on another drive, or that
// has a root where the folder has none, stays as it is.
ImageRecipe RelativeTo(const ImageRecipe& recipe, const std::string& folder);

// `recipe` with every relative path taken from `folder` ("" leaves them as they are).
ImageRecipe ResolvedFrom(const ImageRecipe& recipe, const std::string& folder);
