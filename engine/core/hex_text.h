// Bytes as upper-case hexadecimal digit pairs, with their sum: the body of every Intel HEX and
// S-record line the writers make, the work that dominates writing those formats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hex_text {

inline constexpr auto kDigitPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t value = 0; value < pairs.size(); ++value)
        pairs[value] = {digits[value >> 4], digits[value & 0xF]};
    return pairs;
}();

#if defined(__SSE2__)
// Sixteen nibbles, one a byte, as their digit characters: '0' + n, 7 more from 10 on.
inline __m128i Digits(__m128i nibbles) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}
#endif

} // namespace hex_text

// Writes the 2 * `count` digits of `data` at `out` one byte at a time, adds the bytes to `sum`
// and returns the end: for the few bytes of a record's head and checksum.
inline char* PutFewHexBytes(char* out, const uint8_t* data, size_t count, uint8_t& sum) {
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(out, hex_text::kDigitPairs[data[i]].data(), 2);
        sum = static_cast<uint8_t>(sum + data[i]);
        out += 2;
    }
    return out;
}

// The same for a record's data, sixteen bytes a step where the processor has SSE2. Inline: the
// writers call it for every record.
inline char* PutHexBytes(char* out, const uint8_t* data, size_t count, uint8_t& sum) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: split into nibbles, high nibble first in each pair, and the sum
    // of the bytes from the sum of absolute differences against zero.
    __m128i total = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi8(0x0F);
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low);
        const __m128i lows = _mm_and_si128(bytes, low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         hex_text::Digits(_mm_unpacklo_epi8(high, lows)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         hex_text::Digits(_mm_unpackhi_epi8(high, lows)));
        out += 32;
        total = _mm_add_epi64(total, _mm_sad_epu8(bytes, _mm_setzero_si128()));
    }
    sum = static_cast<uint8_t>(sum + _mm_cvtsi128_si32(total) +
                               _mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
#endif
    return PutFewHexBytes(out, data + i, count - i, sum);
}
