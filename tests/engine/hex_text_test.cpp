#include "core/hex_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Every byte value, at every length around the sixteen-byte steps and at every start within
// them, gives the digits printf gives and the sum of the bytes.
TEST(HexText, DigitsAndSumAgreeWithPrintf) {
    std::vector<uint8_t> bytes(256 + 64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t start = 0; start < 16; ++start) {
        for (size_t count = 0; count <= 256 + 40 && start + count <= bytes.size(); ++count) {
            std::string expected;
            uint8_t expectedSum = 0x5A;
            for (size_t i = 0; i < count; ++i) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02X", bytes[start + i]);
                expected += pair;
                expectedSum = static_cast<uint8_t>(expectedSum + bytes[start + i]);
            }
            std::string text(2 * count + 1, '#');
            uint8_t sum = 0x5A;
            char* end = PutHexBytes(text.data(), bytes.data() + start, count, sum);
            ASSERT_EQ(end, text.data() + 2 * count) << start << " " << count;
            EXPECT_EQ(text.back(), '#') << "wrote past the digits";
            text.pop_back();
            ASSERT_EQ(text, expected) << start << " " << count;
            ASSERT_EQ(sum, expectedSum) << start << " " << count;
        }
    }
}
