/*
 * Holds the static table of format rows and answers lookups on it by enumerator, name and file
 * extension. Both text lookups lower-case the caller's input and compare it with the rows' own
 * lower-case strings. The two list builders turn rows into text for messages and file dialogs.
 */
#include "formats/format_table.h"

#include "formats/bin/bin_format.h"
#include "formats/carray/carray_format.h"
#include "formats/dfu/dfu_format.h"
#include "formats/elf/elf_format.h"
#include "formats/hex/hex_format.h"
#include "formats/srec/srec_format.h"
#include "formats/titxt/titxt_format.h"
#include "formats/uf2/uf2_format.h"
#include "formats/vmem/vmem_format.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// In the order of ImageFormat.
const std::array<FormatRow, 9>& Rows() {
    // Built on the first call and kept until the program ends, so spans, references and row
    // pointers handed out stay valid.
    static const std::array<FormatRow, 9> rows = {BinFormat(),    HexFormat(),  SrecFormat(),
                                                  ElfFormat(),    Uf2Format(),  TiTxtFormat(),
                                                  CArrayFormat(), VmemFormat(), DfuFormat()};
    return rows;
}

} // namespace

std::span<const FormatRow> Formats() {
    return Rows();
}

const FormatRow& RowOf(ImageFormat format) {
    // The enumerator is the index, unchecked: Dfu, the ninth, reads rows[8]. A row out of
    // enumerator order would answer for another format.
    return Rows()[static_cast<size_t>(format)];
}

const FormatRow* FormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    for (const FormatRow& row : Rows()) {
        if (lower == row.name)
            return &row;
    }
    return nullptr;
}

std::string ExtensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "build.d/image" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return Lower(path.substr(dot + 1));
}

const FormatRow* FormatOfExtension(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension.empty())
        return nullptr;
    for (const FormatRow& row : Rows()) {
        if (std::find(row.extensions.begin(), row.extensions.end(), extension) !=
            row.extensions.end())
            return &row;
    }
    return nullptr;
}

std::string JoinFormats(const std::vector<const FormatRow*>& rows, ListStyle style) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Two names give "bin or hex" without a comma, as " or " stands before the last one.
        if (i > 0)
            text += style == ListStyle::Choice ? "|" : i + 1 == rows.size() ? " or " : ", ";
        text += style == ListStyle::DisplayNames ? rows[i]->displayName : rows[i]->name;
    }
    return text;
}

std::string FormatFilter(const FormatRow& row) {
    std::string filter = std::string(row.displayName) + " (";
    for (size_t i = 0; i < row.extensions.size(); ++i)
        filter += (i ? " *." : "*.") + std::string(row.extensions[i]);
    return filter + ")";
}
