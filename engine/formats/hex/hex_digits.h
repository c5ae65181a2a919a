// The value of each hexadecimal digit character, upper or lower case, by table: the text
// readers decode every digit of a file through it.
#pragma once

#include <array>
#include <cstdint>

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
