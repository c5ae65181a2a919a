// Rewrites of a HEX text that the reader must treat alike or that let the fuzzer go deeper:
// checksums made right, the text moved behind skipped lines across the reader's block boundary,
// LF turned into CR LF.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace hexvariants {

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Gives every record line whose count, address, type and data digits are hexadecimal the
// checksum that makes it valid, so that mutations of the other fields reach the record handling
// instead of stopping at the checksum test. `unit` is the bytes of data the count field counts
// (2 for word addresses).
inline std::string RepairChecksums(std::string text, int unit = 1) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t length = end - start;
        const char* line = text.data() + start;
        auto pair = [&](size_t at) {
            const int high = HexDigit(line[at]), low = HexDigit(line[at + 1]);
            return high < 0 || low < 0 ? -1 : high << 4 | low;
        };
        const int count = length >= 3 && line[0] == ':' && pair(1) >= 0 ? pair(1) * unit : -1;
        if (count >= 0 && length >= 1 + 2 * (static_cast<size_t>(count) + 5)) {
            unsigned sum = 0;
            bool digits = true;
            for (int i = 0; i < count + 4 && digits; ++i) {
                const int value = pair(1 + 2 * static_cast<size_t>(i));
                digits = value >= 0;
                sum += static_cast<unsigned>(value);
            }
            if (digits) {
                char checksum[3];
                std::snprintf(checksum, sizeof checksum, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
                text.replace(start + 1 + 2 * (static_cast<size_t>(count) + 4), 2, checksum, 2);
            }
        }
        start = end + 1;
    }
    return text;
}

// The HEX line reader fills a 256 KiB block at a time and carries a line cut by the block's end
// over to the next block. Puts `text` behind skipped lines of `filler` so that the block ends
// `shift` bytes into it (shift at most 256 KiB). A byte-order mark counts only at the very start
// of a file, so it stays in front of the skipped lines. The result lives in a buffer reused by
// the next call.
inline const std::string& BehindBlockBoundary(const std::string& text, size_t shift,
                                              char filler = '#') {
    constexpr size_t kReaderBlock = 256 * 1024;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    static std::string padded;
    padded.clear();
    const size_t mark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    padded.append(text, 0, mark);
    for (size_t left = kReaderBlock - shift - mark; left > 0;) {
        const size_t line = std::min<size_t>(left, 1000);
        padded.append(line - 1, filler);
        padded += '\n';
        left -= line;
    }
    padded.append(text, mark);
    return padded;
}

inline std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A cheap hash of the input, to pick a variant and a shift that follow the input.
inline uint32_t Pick(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

} // namespace hexvariants
