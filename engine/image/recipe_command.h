// The morvane-cli merge command that builds what an image recipe describes: the inverse of
// ApplyImageOption and ParseImageInput, so that a window can hand its recipe to a build script.
#pragma once

#include "image/image_recipe.h"

#include <string>
#include <vector>

// "merge", OUT, every IN[@ADDR|@+OFFSET|@-OFFSET], then the options that differ from their
// defaults. Inputs that name different formats have no --from that says so: the format of the
// first one is left out.
std::vector<std::string> MergeCommandArguments(const ImageRecipe& recipe);

// The options of that command alone (--to, crop, fill, ... but no --from), as a recipe line or
// a window's field holds them.
std::vector<std::string> MergeOptionWords(const ImageRecipe& recipe);

// `word` as a POSIX shell reads it back unchanged: bare when it holds only safe characters,
// else in single quotes.
std::string ShellQuote(const std::string& word);

// The words, each quoted, separated by spaces.
std::string ShellLine(const std::vector<std::string>& words);

// `program` and the arguments, each quoted, separated by spaces.
std::string MergeCommandLine(const ImageRecipe& recipe, const std::string& program = "morvane-cli");

// The same command run in `folder` whatever the shell's folder: "cd FOLDER && " and the command
// with the recipe's absolute paths written relative to the folder.
std::string MergeCommandLineIn(const std::string& folder, const ImageRecipe& recipe,
                               const std::string& program = "morvane-cli");
