/*
 * Compares the text of ResultMessage with a table of result codes, including values that have no
 * text of their own, where the number goes into the message. The function hands out one static
 * buffer, so a call overwrites the text of the call before, and a caller has to use or copy it
 * first. The last test covers the global stop flags, which outlive a test and so are set to a
 * known state before use.
 */
#include "core/result.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

struct MessageCase {
    ResultCode code;
    const char* text;
};

// ResultCode takes plain integers, so the last rows can pass values that have no name. INT_MIN
// checks that the sign and all ten digits fit.
const MessageCase kMessages[] = {
    {CONV_OK, ""},
    {CONV_ERR_INTERNAL, "Error: Internal error, please try again."},
    {CONV_ERR_OPEN_SOURCE, "Error: Can't open the source file."},
    {CONV_ERR_CREATE_DEST, "Error: Can't create the destination file."},
    {CONV_ERR_STOPPED, "Error: Stopped by user."},
    {CONV_ERR_ELF_INVALID, "Error: The supplied ELF/AXF file is invalid."},
    {CONV_ERR_NO_SEGMENT, "Error: No program segment is found inside the ELF/AXF file."},
    {CONV_ERR_TOO_MANY_SEGMENTS,
     "Error: The number of program segments exceeds the limitation. Please contact us."},
    {CONV_ERR_HEX_INVALID, "Error: The supplied HEX file is invalid."},
    {CONV_ERR_HEX_TOO_BIG, "Error: The generated BIN file from the supplied HEX file is too big "
                           "(>128M). Please contact us."},
    {CONV_ERR_ADDRESS_4G, "Error: The address exceeds the 4G addressing limitation."},
    {CONV_ERR_BAD_PARAM, "Error: Input parameter is invalid."},
    {CONV_ERR_ELF_TOO_BIG, "Error: The generated BIN file from the supplied ELF/AXF file is too "
                           "big (>128M). Please contact us."},
    {CONV_ERR_WRITE_DEST, "Error: Can't write the destination file."},
    {CONV_ERR_READ_SOURCE, "Error: Can't read the source file."},
    {CONV_ERR_SREC_INVALID, "Error: The supplied S-record file is invalid."},
    {CONV_ERR_UF2_INVALID, "Error: The supplied UF2 file is invalid."},
    {CONV_ERR_TITXT_INVALID, "Error: The supplied TI-TXT file is invalid."},
    // Values outside the table, next to and between the known ones.
    {-1, "Error -1: Unknown error."},
    {8, "Error 8: Unknown error."},
    {819, "Error 819: Unknown error."},
    {825, "Error 825: Unknown error."},
    {831, "Error 831: Unknown error."},
    {INT_MIN, "Error -2147483648: Unknown error."},
};

TEST(ResultMessage, GivesTheTextOfEveryCode) {
    // The table goes by name, so it could still pass if these codes were renumbered; the numbers
    // are pinned here.
    EXPECT_EQ(CONV_ERR_WRITE_DEST, 826);
    EXPECT_EQ(CONV_ERR_READ_SOURCE, 827);
    EXPECT_EQ(CONV_ERR_SREC_INVALID, 828);
    for (const MessageCase& c : kMessages)
        EXPECT_STREQ(ResultMessage(c.code), c.text) << "code " << c.code;
}

TEST(ResultMessage, ReusesOneClearedStaticBuffer) {
    const char* first = ResultMessage(CONV_ERR_HEX_TOO_BIG);
    const char* second = ResultMessage(CONV_ERR_STOPPED);
    // Compares the pointers, not the texts: both calls must return the same buffer.
    EXPECT_EQ(first, second);
    // The new text is 23 characters long, so bytes 23 to 249 must be zero, and the buffer has to
    // hold at least 250 bytes.
    EXPECT_STREQ(first, "Error: Stopped by user.");
    // Nothing of the longer earlier text is left behind the new one.
    for (size_t i = std::strlen(first); i < 250; ++i)
        ASSERT_EQ(first[i], '\0') << "byte " << i;
    EXPECT_STREQ(ResultMessage(CONV_OK), "");
    // The empty text is written into the shared buffer too, so the older pointer sees it.
    EXPECT_STREQ(first, "");
}

TEST(StopFlags, RequestStopSetsOnlyTheSharedFlag) {
    g_stopRequested = false;
    g_swapStopRequested = false;
    RequestStop();
    EXPECT_TRUE(g_stopRequested);
    EXPECT_FALSE(g_swapStopRequested);
    // Cleared again so that later code in this process doesn't start with a stop already
    // requested.
    g_stopRequested = false;
}

} // namespace
