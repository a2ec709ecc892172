/*
 * Checks formatString with narrow and wide printf-style formats, and checks that a format it
 * cannot measure gives an empty string.
 */
#include "foundation/system/FormatString.h"

#include <gtest/gtest.h>

namespace {

using kem::windows::system::formatString;

TEST(FormatStringTest, FormatsNarrowAndWideText)
{
    EXPECT_EQ(formatString("%d-%s", 5, "a"), "5-a");
    EXPECT_EQ(formatString(L"%d-%s", 5, L"a"), L"5-a");
    EXPECT_EQ(formatString(L"Firmware Revision         : %1.4f", 0.0021f), L"Firmware Revision         : 0.0021");
    EXPECT_EQ(formatString("Serial Number             : %hs", "12345"), "Serial Number             : 12345");
}

// Arguments that do not match the format, a missing argument and a null format of either width
// must each give the empty string rather than partial text.
TEST(FormatStringTest, AFormatThatCannotBeMeasuredGivesTheEmptyString)
{
    EXPECT_EQ(formatString("%d-%s", "a", 5), "");
    EXPECT_EQ(formatString(L"[%d] %s", 5), L"");
    EXPECT_EQ(formatString(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(formatString(static_cast<const wchar_t*>(nullptr)), L"");
}

} // namespace
