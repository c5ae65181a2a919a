// The recipe file (*.morvane): the whole build of an image as a small text that Morvane Image
// saves and opens and `morvane-cli build` runs. Line by line, words quoted as a POSIX shell
// reads them ('...', "...", backslash), '#' starting a comment:
//
//   morvane-recipe 1                    the format's version, before any other line
//   output PATH                         the file written, once
//   input PATH[@ADDR] [--from FORMAT]   one line per input, in their order of priority
//   --OPTION [VALUE]                    one option of `morvane-cli merge` per line
//
// Paths are relative to the recipe's folder. The option lines are read by the command line's own
// words (ApplyImageOption) and written from the merge command (MergeCommandArguments), so that
// every option merge takes is a line of the recipe with the same spelling.
#pragma once

#include "image/image_recipe.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What makes a recipe's text unreadable: the line (1 for the first; 0 for the recipe as a
// whole, such as a missing output) and the reason.
struct RecipeProblem {
    size_t line = 0;
    std::string reason;
};

// Splits `line` into words as a POSIX shell does, without expansions; a word starting with '#'
// begins a comment. Gives the reason when a quote is left open.
std::optional<std::string> SplitRecipeWords(std::string_view line, std::vector<std::string>& words);

// Reads the text of a recipe file that lies in `folder`, its relative paths taken from there.
// `recipe` is filled only when the whole text is right, and then passes CheckImageOptions.
std::optional<RecipeProblem> ParseRecipeText(std::string_view text, const std::string& folder,
                                             ImageRecipe& recipe);

// The text of a recipe file in the absolute `folder` that builds `recipe`, its absolute paths
// written relative to the folder.
std::string RecipeText(const ImageRecipe& recipe, const std::string& folder);

// Reads the recipe file `path`, as ParseRecipeText reads its text; a file that can't be read is
// a problem of line 0.
std::optional<RecipeProblem> ReadRecipeFile(const std::string& path, ImageRecipe& recipe);

// Where a problem of the recipe file `path` is: "PATH:LINE", or "PATH" for line 0.
std::string RecipeProblemPlace(const std::string& path, const RecipeProblem& problem);
