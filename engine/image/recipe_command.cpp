/*
 * Writes a recipe back as words of the merge command, then as text a shell can run.
 * MergeCommandArguments puts the command, output and inputs first and appends what
 * MergeOptionWords gives; ShellLine quotes and joins the words, and MergeCommandLine and
 * MergeCommandLineIn put the program and a folder change in front. Quoting happens only in that
 * last stage, so the word lists hold raw values. The recipe file writer uses the same word list
 * and depends on its order.
 */
#include "image/recipe_command.h"

#include "core/limits.h"
#include "formats/uf2/uf2_families.h"
#include "image/recipe_paths.h"
#include "image/recipe_words.h"

#include <algorithm>
#include <cstdio>

namespace {

// `digits` is a minimum, padded with zeros: an exclusive end of 0x100000000 prints all nine digits
// through Address. The longest result, 0x and 16 digits with the terminator, takes 19 of the 24
// characters.
std::string Hex(uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string Address(uint64_t value) {
    return Hex(value, 8);
}

std::string Span(const AddressSpan& span) {
    return Address(span.start) + "-" + Address(span.end);
}

const char* OverlapName(OverlapPolicy policy) {
    return policy == OverlapPolicy::First  ? "first"
           : policy == OverlapPolicy::Last ? "last"
                                           : "error";
}

} // namespace

// The order is fixed: words[0] is the command, words[1] the output, and input i is words[2 + i].
// RecipeText picks the words by these positions, so a new word must not go in before the inputs'
// end.
std::vector<std::string> MergeCommandArguments(const ImageRecipe& recipe) {
    std::vector<std::string> words = {"merge", recipe.output};
    for (const ImageInput& input : recipe.inputs) {
        if (input.address)
            words.push_back(input.path + "@" + Address(*input.address));
        else if (input.offset)
            words.push_back(input.path + OffsetWord(*input.offset));
        else
            words.push_back(input.path);
    }
    const auto option = [&words](const char* name, const std::string& value) {
        words.push_back(name);
        words.push_back(value);
    };
    // --from names the format of every input: given when all inputs name the same.
    if (!recipe.inputs.empty() && recipe.inputs.front().format) {
        const ImageFormat from = *recipe.inputs.front().format;
        // An input without a format compares unequal to `from`, so one such input is enough to
        // leave the option out.
        if (std::all_of(recipe.inputs.begin(), recipe.inputs.end(),
                        [from](const ImageInput& input) { return input.format == from; }))
            option("--from", RowOf(from).name);
    }
    const std::vector<std::string> options = MergeOptionWords(recipe);
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

std::vector<std::string> MergeOptionWords(const ImageRecipe& recipe) {
    std::vector<std::string> words;
    const auto option = [&words](const char* name, const std::string& value) {
        words.push_back(name);
        words.push_back(value);
    };
    const FormatRow* named = FormatOfExtension(recipe.output);
    // Left out when the output's extension already names this format. An extension that names none
    // keeps the option, even for BIN.
    if (recipe.to && !(named && named->format == *recipe.to))
        option("--to", RowOf(*recipe.to).name);
    if (recipe.overlap != OverlapPolicy::Error)
        option("--overlap", OverlapName(recipe.overlap));
    if (recipe.base)
        option("--base", Address(*recipe.base));
    for (const AddressSpan& crop : recipe.crop)
        option("--crop", Span(crop));
    for (const AddressSpan& exclude : recipe.exclude)
        option("--exclude", Span(exclude));
    if (recipe.fill)
        option("--fill", Hex(*recipe.fill, 2));
    if (recipe.fillRange)
        option("--fill-range", Span(*recipe.fillRange));
    if (recipe.swap != 0)
        option("--swap", std::to_string(recipe.swap));
    // Edits keep their order, because a later one wins where two overlap.
    for (const ByteEdit& edit : recipe.edits) {
        std::string bytes;
        // The 0x is cut off each byte and the digits run together: 0x12, 0x0A becomes 120A.
        for (const uint8_t byte : edit.bytes)
            bytes += Hex(byte, 2).substr(2);
        option("--set", Address(edit.address) + "=" + bytes);
    }
    for (const LengthRequest& length : recipe.lengths) {
        // Appended piece by piece: GCC 12 at -O3 takes "..." + std::string&& for an overlap.
        std::string word = Span(length.range) + "@" + Address(length.address);
        // 4 is the size LengthRequest starts with, so it goes unsaid. A big-endian length of 2
        // bytes reads 0x08000000-0x08001000@0x08001000:2:be.
        if (length.size != 4)
            word += ':' + std::to_string(length.size);
        if (length.bigEndian)
            word += ":be";
        option("--length", word);
    }
    for (const ChecksumRequest& checksum : recipe.checksums) {
        option("--checksum", ChecksumWord(checksum) + ":" + Span(checksum.range) + "@" +
                                 Address(checksum.address) + (checksum.bigEndian ? ":be" : ""));
    }
    if (recipe.recordLength)
        option("--record-length", std::to_string(*recipe.recordLength));
    if (recipe.srecAddressBytes != 0)
        option("--srec-address-bytes", std::to_string(recipe.srecAddressBytes));
    if (recipe.maxBinSize != MAX_IMAGE_SIZE)
        option("--max-bin-size", std::to_string(recipe.maxBinSize));
    if (recipe.uf2Family) {
        // A family without a known name is written as its number.
        const char* name = Uf2FamilyName(*recipe.uf2Family);
        option("--uf2-family", name ? std::string(name) : Address(*recipe.uf2Family));
    }
    if (recipe.wordBits)
        option("--word-width", std::to_string(*recipe.wordBits));
    // An explicit little-endian choice is written too: the option is left out only when the recipe
    // says nothing.
    if (recipe.bigEndian)
        option("--byte-order", *recipe.bigEndian ? "be" : "le");
    if (recipe.cName)
        option("--c-name", *recipe.cName);
    if (recipe.cConst)
        words.push_back("--c-const");
    if (recipe.dfuVendor)
        option("--dfu-vendor", Hex(*recipe.dfuVendor, 4));
    if (recipe.dfuProduct)
        option("--dfu-product", Hex(*recipe.dfuProduct, 4));
    if (recipe.dfuDevice)
        option("--dfu-device", Hex(*recipe.dfuDevice, 4));
    if (recipe.startAddress)
        option("--start-address", Address(*recipe.startAddress));
    if (recipe.noStartAddress)
        words.push_back("--no-start-address");
    if (recipe.lineEnding)
        option("--line-ending", *recipe.lineEnding == LineEnding::CrLf ? "crlf" : "lf");
    if (recipe.hexAddressing)
        option("--hex-address",
               *recipe.hexAddressing == HexAddressing::Segment ? "segment" : "linear");
    if (recipe.hexWordAddresses)
        words.push_back("--hex-word-addresses");
    // A header set to empty text still gives two words, and differs from an unset one; ShellQuote
    // keeps the empty word visible as ''.
    if (recipe.srecHeader)
        option("--srec-header", *recipe.srecHeader);
    // Three states: unset writes neither word and leaves the choice to the format.
    if (recipe.srecCount)
        words.push_back(*recipe.srecCount ? "--srec-count" : "--no-srec-count");
    if (recipe.split)
        words.push_back("--split");
    // Compared with a fresh recipe, so that a changed default in ImageRecipe needs no change here.
    if (recipe.splitGap != ImageRecipe{}.splitGap)
        option("--split-gap", std::to_string(recipe.splitGap));
    return words;
}

// An empty word must be quoted, or it would vanish from the line and shift the words after it.
std::string ShellQuote(const std::string& word) {
    const bool safe =
        !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789@%+=:,./_-") == std::string::npos;
    if (safe)
        return word;
    std::string quoted = "'";
    // No escape works inside single quotes, so a quote in the word closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ShellLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        // A quoted word is never empty, so an empty line can only mean that no word has been added
        // yet.
        if (!line.empty())
            line += ' ';
        line += ShellQuote(word);
    }
    return line;
}

std::string MergeCommandLine(const ImageRecipe& recipe, const std::string& program) {
    return ShellQuote(program) + " " + ShellLine(MergeCommandArguments(recipe));
}

std::string MergeCommandLineIn(const std::string& folder, const ImageRecipe& recipe,
                               const std::string& program) {
    // With && the command doesn't run when the folder can't be entered, where its relative paths
    // would mean other files.
    return "cd " + ShellQuote(folder) + " && " +
           MergeCommandLine(RelativeTo(recipe, folder), program);
}
