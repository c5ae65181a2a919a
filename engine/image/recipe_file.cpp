#include "image/recipe_file.h"

#include "image/recipe_command.h"
#include "image/recipe_paths.h"
#include "image/recipe_words.h"
#include "os/open_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view kVersionWord = "morvane-recipe";
// Compared as text on reading, so any other version is refused, and VersionLine writes this same
// value.
constexpr std::string_view kVersion = "1";

std::string VersionLine() {
    return std::string(kVersionWord) + " " + std::string(kVersion);
}

} // namespace

// Splits a line much as a shell does, so that what ShellQuote wrote comes back unchanged. Quoted
// and bare pieces without a space between them make one word: a'b c'd is the single word ab cd.
// Returns what is wrong, or nothing; words found before a problem stay in `words`.
std::optional<std::string> SplitRecipeWords(std::string_view line,
                                            std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // Reached only between words, so a # starts a comment there but is an ordinary character
        // within a word, as in a#b.
        if (line[i] == '#')
            break;
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            const char c = line[i++];
            if (c == '\\') {
                if (i == line.size())
                    return "a backslash ends the line";
                // Outside quotes the character after a backslash is taken as it is, be it a space,
                // a quote or a #.
                word += line[i++];
            } else if (c == '\'' || c == '"') {
                // Inside double quotes a backslash keeps a following " or \ as it is.
                while (i < line.size() && line[i] != c) {
                    if (c == '"' && line[i] == '\\' && i + 1 < line.size() &&
                        (line[i + 1] == '"' || line[i + 1] == '\\'))
                        ++i;
                    word += line[i++];
                }
                // The quote has to close on its own line; checking here also keeps the step over
                // the closing quote within the line.
                if (i == line.size())
                    return std::string("the quote ") + c + " is not closed";
                ++i;
            } else {
                word += c;
            }
        }
        // Pushed even when empty, so that '' counts as a value.
        words.push_back(std::move(word));
    }
    return std::nullopt;
}

namespace {

// Reads `--from FORMAT` into `format`.
std::optional<std::string> ReadFrom(const std::vector<std::string>& words, size_t at,
                                    std::optional<ImageFormat>& format) {
    // `at` is where --from must stand, with its value as the last word: 0 for a line of its own, 2
    // after an input's path.
    if (words.size() != at + 2 || words[at] != "--from")
        return "an input line is 'input PATH[@ADDR]', then '--from FORMAT' if needed";
    const FormatRow* row = FormatNamed(words[at + 1]);
    if (!row)
        return "--from takes " + FormatList([](const FormatRow&) { return true; });
    format = row->format;
    return std::nullopt;
}

// Applies one line's words to `recipe`; `output` and `from` keep what applies once all lines
// are read.
std::optional<std::string> ReadLine(const std::vector<std::string>& words, ImageRecipe& recipe,
                                    bool& output, std::optional<ImageFormat>& from) {
    // Needs at least one word; ParseRecipeText skips blank and comment lines before calling.
    const std::string& first = words.front();
    if (first == kVersionWord)
        return "the version line comes once, first";
    if (first == "output") {
        if (words.size() != 2)
            return "an output line is 'output PATH'";
        if (output)
            return "a recipe has one output line";
        output = true;
        recipe.output = words[1];
        return std::nullopt;
    }
    if (first == "input") {
        if (words.size() < 2)
            return "an input line is 'input PATH[@ADDR]'";
        ImageInput input = ParseImageInput(words[1]);
        if (words.size() > 2) {
            if (auto wrong = ReadFrom(words, 2, input.format))
                return wrong;
        }
        recipe.inputs.push_back(std::move(input));
        return std::nullopt;
    }
    // Only remembered here. It reaches the inputs after the last line, so it may stand above or
    // below them, and a later --from line replaces an earlier one.
    if (first == "--from")
        return ReadFrom(words, 0, from);
    // Every option of merge, as the command line reads it.
    const ImageOptionKind kind = ImageOptionOf(first, true);
    if (kind == ImageOptionKind::None)
        return "unknown line '" + first + "' (input, output or an option of morvane-cli merge)";
    // The count must match exactly, so a value with spaces has to be quoted in the recipe.
    const size_t values = kind == ImageOptionKind::Valued ? 1 : 0;
    if (words.size() != 1 + values)
        return values ? first + " takes one value" : first + " takes no value";
    return ApplyImageOption(first, values ? std::string_view(words[1]) : std::string_view(),
                            recipe);
}

} // namespace

std::optional<RecipeProblem> ParseRecipeText(std::string_view text, const std::string& folder,
                                             ImageRecipe& recipe) {
    // Lines are read into a local recipe, so the caller's stays as it was when any check fails.
    ImageRecipe read;
    bool versioned = false, output = false;
    std::optional<ImageFormat> from;
    size_t number = 0;
    // A byte-order mark, as some Windows editors write one.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text: find gives npos, which the
        // min turns into the size. The min on the next step likewise stops the removal of end + 1
        // characters from running past the end.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counts blank and comment lines too, so that the number matches what an editor shows.
        ++number;
        // Lines may end in CR LF; a CR left in place would become part of the last word.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        std::vector<std::string> words;
        if (auto wrong = SplitRecipeWords(line, words))
            return RecipeProblem{number, *wrong};
        if (words.empty())
            continue;
        if (!versioned) {
            if (words.size() != 2 || words[0] != kVersionWord)
                return RecipeProblem{number,
                                     "a recipe starts with the line '" + VersionLine() + "'"};
            if (words[1] != kVersion)
                return RecipeProblem{number, "recipe version '" + words[1] +
                                                 "' is not one this program reads (" +
                                                 std::string(kVersion) + ")"};
            versioned = true;
            continue;
        }
        if (auto wrong = ReadLine(words, read, output, from))
            return RecipeProblem{number, *wrong};
    }
    if (!versioned)
        return RecipeProblem{0, "no recipe: the line '" + VersionLine() + "' is missing"};
    if (!output)
        return RecipeProblem{0, "no output line"};
    if (read.inputs.empty())
        return RecipeProblem{0, "no input line"};
    // The general --from fills in only the inputs whose own line named no format.
    for (ImageInput& input : read.inputs) {
        if (!input.format)
            input.format = from;
    }
    // Waits for the last line, since the options may come in any order.
    if (auto wrong = CheckImageOptions(read))
        return RecipeProblem{0, *wrong};
    recipe = ResolvedFrom(read, folder);
    return std::nullopt;
}

std::string RecipeText(const ImageRecipe& recipe, const std::string& folder) {
    const ImageRecipe relative = RelativeTo(recipe, folder);
    // "merge", OUT, every IN[@ADDR], then the options: each option starts a line.
    const std::vector<std::string> words = MergeCommandArguments(relative);
    std::string text = "# A Morvane image recipe: morvane-cli build FILE writes its output "
                       "(man morvane-cli).\n" +
                       VersionLine() + "\noutput " + ShellQuote(words[1]) + "\n";
    // Formats are written input by input, so inputs of different formats survive here, unlike in
    // the merge command.
    for (size_t i = 0; i < relative.inputs.size(); ++i) {
        const std::optional<ImageFormat> format = relative.inputs[i].format;
        text += "input " + ShellQuote(words[2 + i]) +
                (format ? std::string(" --from ") + RowOf(*format).name : "") + "\n";
    }
    std::string line;
    for (size_t i = 2 + relative.inputs.size(); i < words.size(); ++i) {
        // Each input names its own format above.
        if (words[i] == "--from") {
            ++i;
            continue;
        }
        if (words[i].starts_with("--") && !line.empty()) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += ShellQuote(words[i]);
    }
    // The last option has no successor to flush its line, so it is added here. Without options the
    // text ends after the inputs.
    return line.empty() ? text : text + line + "\n";
}

std::optional<RecipeProblem> ReadRecipeFile(const std::string& path, ImageRecipe& recipe) {
    // Binary mode hands the bytes over unchanged; the parser deals with a byte-order mark and CR
    // LF itself.
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return RecipeProblem{0, std::string("can't be read (") + std::strerror(errno) + ")"};
    std::string text;
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    // fread returns 0 both at the end and on an error. The error flag has to be asked for before
    // the stream is closed, and a partly read recipe is never parsed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return RecipeProblem{0, "can't be read"};
    return ParseRecipeText(text, FolderOf(path), recipe);
}

std::string RecipeProblemPlace(const std::string& path, const RecipeProblem& problem) {
    return problem.line ? path + ":" + std::to_string(problem.line) : path;
}
