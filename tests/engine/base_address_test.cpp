/*
 * Feeds tables of texts to two parsers of 32-bit addresses and compares both the verdict and the
 * number stored. ParseBaseAddress is the lenient one: it returns 0 or -1, stops at the first
 * character that doesn't fit and wraps large numbers. ParseStrictAddress takes a text whole or not
 * at all, so a sign, a blank, a leading zero in a longer decimal or a value above 0xFFFFFFFF makes
 * it return false.
 */
#include "core/base_address.h"

#include <gtest/gtest.h>

namespace {

// A text without 0x counts as decimal even with leading zeros, so "08000000" gives 8000000.
// Wrapping, worked through: 9999999999 - 2 * 4294967296 = 1410065407, which is 0x540BE3FF. In
// refused rows value is a filler that no check reads.
struct BaseCase {
    const char* text;
    bool accepted;
    uint32_t value;
};

// The texts the base-address field can hold, typed or pasted.
const BaseCase kCases[] = {
    {"0x8000000", true, 0x08000000},
    {"0X20000000", true, 0x20000000},
    {"1000", true, 1000},
    {"08000000", true, 8000000},
    {"0", true, 0},
    {"FF", false, 0},
    {"0x", false, 0},
    {"0xG1", false, 0},
    {"0x1G", true, 1},
    {"x10", false, 0},
    {"4294967295", true, 0xFFFFFFFF},
    {"9999999999", true, 0x540BE3FF},
    {"-16", true, 0xFFFFFFF0},
    {" 0x10", true, 0},
    {"0xffffffff", true, 0xFFFFFFFF},
    {"", false, 0},
    // Any length wraps modulo 2^32, also past 64 bits.
    {"99999999999999999999", true, 0x630FFFFF},
    {"0x10000000000000000", true, 0},
    {"0x123456789ABCDEF01", true, 0xABCDEF01},
    {"-99999999999999999999", true, 0x9CF00001},
    {"18446744073709551617", true, 1},
    // The rest of a scanf conversion: blanks and a sign inside the hexadecimal form, a second
    // prefix, a "0x" without digits after it.
    {"0x-1", true, 0xFFFFFFFF},
    {"0x 1f", true, 0x1F},
    {"0x0x10", true, 0x10},
    {"0x0xG", true, 0},
    {"0x-", false, 0},
    {"--5", false, 0},
    {"+5", true, 5},
    {"-", false, 0},
};

TEST(ParseBaseAddress, ReadsEveryFieldText) {
    for (const BaseCase& c : kCases) {
        // No accepted row expects this pattern, so a parser that returned 0 without storing a
        // number would fail.
        uint32_t value = 0xA5A5A5A5;
        const int rc = ParseBaseAddress(c.text, &value);
        EXPECT_EQ(rc, c.accepted ? 0 : -1) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(ParseBaseAddress, RefusesMissingArguments) {
    uint32_t value = 0;
    EXPECT_EQ(ParseBaseAddress(nullptr, &value), -1);
    EXPECT_EQ(ParseBaseAddress("0x10", nullptr), -1);
}

struct StrictCase {
    const char* text;
    bool accepted;
    uint32_t value;
};

// The limits sit on both sides: 4294967295 is taken and 4294967296 refused; eight hexadecimal
// digits fit and nine don't.
const StrictCase kStrictCases[] = {
    {"0x08000000", true, 0x08000000},
    {"0X8", true, 8},
    {"0xAbCdEf01", true, 0xABCDEF01},
    {"0x00000000", true, 0},
    {"0xFFFFFFFF", true, 0xFFFFFFFF},
    {"0", true, 0},
    {"7", true, 7},
    {"134217728", true, 0x08000000},
    {"4294967295", true, 0xFFFFFFFF},
    {"", false, 0},
    {"0x", false, 0},
    {"0X", false, 0},
    {"08000000", false, 0},
    {"00", false, 0},
    {"0x123456789", false, 0},
    {"0x8000000000", false, 0},
    {"4294967296", false, 0},
    {"9999999999", false, 0},
    {"99999999999", false, 0},
    {" 0x10", false, 0},
    {"0x10 ", false, 0},
    {"0x0800000G", false, 0},
    {"0x1_000", false, 0},
    {"12abc", false, 0},
    {"-16", false, 0},
    {"+16", false, 0},
    {"0x-1", false, 0},
    {"x10", false, 0},
    {"FF", false, 0},
    {"0b101", false, 0},
};

TEST(ParseStrictAddress, TakesHexWithPrefixOrPlainDecimal) {
    for (const StrictCase& c : kStrictCases) {
        uint32_t value = 0xA5A5A5A5;
        EXPECT_EQ(ParseStrictAddress(c.text, value), c.accepted) << '"' << c.text << '"';
        // A refused text must leave the caller's variable as it was.
        EXPECT_EQ(value, c.accepted ? c.value : 0xA5A5A5A5) << '"' << c.text << '"';
    }
}

} // namespace
