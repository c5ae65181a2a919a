// The value of each hexadecimal digit character, upper or lower case, by table: the text
// readers decode every digit of a file through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr uint8_t HEX_NOT_DIGIT = 0xFF;

constexpr std::array<uint8_t, 256> HEX_DIGIT_VALUE = [] {
    std::array<uint8_t, 256> table{};
    table.fill(HEX_NOT_DIGIT);
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['A' + i] = static_cast<uint8_t>(10 + i);
        table['a' + i] = static_cast<uint8_t>(10 + i);
    }
    return table;
}();

// Whether `text` is one or more hexadecimal digits with nothing but white space after them: the
// characters of a text record after its mark.
inline bool HoldsOnlyHexDigits(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && HEX_DIGIT_VALUE[static_cast<uint8_t>(text[end])] != HEX_NOT_DIGIT)
        ++end;
    if (end == 0)
        return false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return false;
    }
    return true;
}
