// Sixteen characters at a time, in the vector registers every target of GCC and Clang has (SSE2,
// NEON): the text readers test and decode whole blocks of a line instead of single characters.
#pragma once

#include <cstdint>
#include <cstring>

using CharBlock = uint8_t __attribute__((vector_size(16)));

inline CharBlock LoadCharBlock(const char* text) {
    CharBlock block;
    std::memcpy(&block, text, sizeof block);
    return block;
}

// Whether every byte of `mask` (each 0 or 0xFF) is set.
inline bool AllSet(CharBlock mask) {
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

// The index of the first set byte of `mask` (each 0 or 0xFF), 16 when none is.
inline unsigned FirstSet(CharBlock mask) {
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    for (unsigned half = 0; half < 2; ++half) {
        if (halves[half] == 0)
            continue;
        const unsigned bit = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                                 ? static_cast<unsigned>(__builtin_ctzll(halves[half]))
                                 : static_cast<unsigned>(__builtin_clzll(halves[half]));
        return half * 8 + bit / 8;
    }
    return 16;
}
