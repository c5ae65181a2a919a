#include "core/output_names.h"

#include "core/text_and_streams.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>

namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    // Without this check, text.end() - ending.size() would point before the start of a shorter
    // text.
    if (text.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - ending.size(),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

} // namespace

std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension) {
    if (count <= 1)
        return destPath;
    std::string suffix = "-"; // appended, not `"-" + ...`: GCC 12 sees a false overlap there
    suffix += std::to_string(index);
    // A name that is nothing but the extension gets the suffix at its end.
    if (destPath.size() > extension.size() && EndsWithIgnoringCase(destPath, extension)) {
        // For "out.BIN" with ".bin" and index 2 of 3, at is 3 and the result is "out-2.BIN": the
        // extension keeps its typed case.
        const size_t at = destPath.size() - extension.size();
        return destPath.substr(0, at) + suffix + destPath.substr(at);
    }
    return destPath + suffix;
}

std::string AddressFileName(const std::string& destPath, uint64_t address) {
    const size_t name = destPath.find_last_of("/\\") + 1; // npos + 1 is 0
    size_t dot = destPath.rfind('.');
    // A name that starts with its only dot ("./.bin") has no extension to keep apart.
    if (dot == std::string::npos || dot <= name)
        dot = destPath.size();
    return destPath.substr(0, dot) + Format("-0x%08" PRIX64, address) + destPath.substr(dot);
}

std::vector<std::string> OutputFileNames(const std::string& destPath, int count, int allInOne,
                                         const std::string& extension) {
    if (allInOne != 0 || count < 2)
        return {destPath};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(SegmentFileName(destPath, count, i, extension));
    return names;
}
