#include "destination_path.h"

#include <algorithm>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace

std::string DeriveDestinationPath(const std::string& path, const std::string& ext,
                                  const std::string& target) {
    if (ext.empty() || EqualIgnoringCase(ext, target))
        return path + "." + target;
    const std::string from = "." + ext;
    const std::string to = "." + target;
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = path.find(from); at != std::string::npos; at = path.find(from, start)) {
        result.append(path, start, at - start).append(to);
        start = at + from.size();
    }
    return result.append(path, start);
}
