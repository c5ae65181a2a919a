#include "core/base_address.h"

#include <cctype>

namespace {

int DigitValue(char c, unsigned radix) {
    const unsigned char u = static_cast<unsigned char>(c);
    int value = -1;
    if (std::isdigit(u))
        value = c - '0';
    else if (radix == 16 && std::isxdigit(u))
        value = std::tolower(u) - 'a' + 10;
    return value;
}

// One number read by the rules of a scanf integer conversion: leading white space, an optional
// sign, for hexadecimal an optional "0x" or "0X" (a "0x" without digits after it reads as 0),
// then digits up to the first character that can't belong to the number. Unlike scanf, a value
// of any length wraps modulo 2^32 instead of saturating once it passes 64 bits.
bool ScanNumber(const char* text, unsigned radix, uint32_t* value) {
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    bool digits = false;
    if (radix == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        digits = true;
        text += 2;
    }
    uint32_t number = 0;
    for (int digit; (digit = DigitValue(*text, radix)) >= 0; ++text) {
        number = number * radix + static_cast<uint32_t>(digit);
        digits = true;
    }
    if (!digits)
        return false;
    *value = negative ? 0u - number : number;
    return true;
}

} // namespace

int ParseBaseAddress(const char* text, uint32_t* value) {
    if (text == nullptr || value == nullptr)
        return -1;
    // The prefix picks the form: "0x…" and "0X…" are hexadecimal, anything else decimal.
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return ScanNumber(hex ? text + 2 : text, hex ? 16 : 10, value) ? 0 : -1;
}

bool ParseStrictAddress(std::string_view text, uint32_t& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = hex ? text.substr(2) : text;
    const unsigned radix = hex ? 16 : 10;
    if (digits.empty() || (hex && digits.size() > 8) || (!hex && digits.size() > 10) ||
        (!hex && digits.size() > 1 && digits[0] == '0'))
        return false;
    uint64_t number = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, radix);
        if (digit < 0)
            return false;
        number = number * radix + static_cast<unsigned>(digit);
    }
    if (number > 0xFFFFFFFFu)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}
