/*
 * Builds the proposed destination name by replacing the source's extension or appending the target
 * one.
 */
#include "destination_path.h"

#include <algorithm>

namespace {

// Folds only A to Z, whatever the locale.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace

std::string DeriveDestinationPath(const std::string& path, const std::string& ext,
                                  const std::string& target) {
    // Only the file name's own extension is replaced: "/u/fw.hex.d/fw.hex" keeps its folder.
    const std::string from = "." + ext;
    // With target "bin", "/u/fw.axf" gives "/u/fw.bin", but "/u/fw.BIN" gives "/u/fw.BIN.bin",
    // which stays distinct from its source.
    if (ext.empty() || EqualIgnoringCase(ext, target) || !path.ends_with(from))
        return path + "." + target;
    return path.substr(0, path.size() - from.size()) + "." + target;
}
