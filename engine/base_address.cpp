#include "base_address.h"

#include <cstdio>

int ParseBaseAddress(const char* text, uint32_t* value) {
    if (text == nullptr || value == nullptr)
        return -1;
    // One sscanf conversion with its usual rules: leading blanks and a sign are accepted, the
    // scan stops at the first character that can't belong to the number, values wrap mod 2^32.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        unsigned int hex = 0;
        if (std::sscanf(text, text[1] == 'x' ? "0x%x" : "0X%x", &hex) != 1)
            return -1;
        *value = hex;
        return 0;
    }
    int decimal = 0;
    if (std::sscanf(text, "%d", &decimal) != 1)
        return -1;
    *value = static_cast<uint32_t>(decimal);
    return 0;
}
