/*
 * Tests errorText, which maps a numeric error code to its English message as one line ending in CR
 * LF. Codes without a text give an empty string, and inserts such as %1 are left unfilled. Failure
 * values of the Win32 facility take the text of the number in their low 16 bits. Other failure
 * values need their own entry.
 */
#include "platform/text/ErrorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ormid::platform::text::errorText;

TEST(ErrorTextTest, KnownNumbersHaveTheSystemsEnglishText)
{
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {0, L"The operation completed successfully.\r\n"},
        {2, L"The system cannot find the file specified.\r\n"},
        {3, L"The system cannot find the path specified.\r\n"},
        {5, L"Access is denied.\r\n"},
        {87, L"The parameter is incorrect.\r\n"},
        {258, L"The wait operation timed out.\r\n"},
        {1223, L"The operation was canceled by the user.\r\n"},
        {1444, L"Invalid thread identifier.\r\n"},
        {1609, L"Handle is in an invalid state.\r\n"},
        {5023, L"The group or resource is not in the correct state to perform the requested operation.\r\n"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorText(code), text);
    }
}

// Every number that the system returns, shows or logs with its text has one.
TEST(ErrorTextTest, EveryNumberTheSystemReportsHasAText)
{
    // Each text must be longer than CR LF alone and contain CR LF only at its end, so it prints as
    // a single line.
    const std::uint32_t codes[] = {0, 2, 3, 5, 6, 8, 13, 14, 20, 21, 22, 23, 29, 30, 50, 87, 111, 122, 123, 160, 161,
                                   164, 183, 223, 234, 258, 259, 288, 313, 619, 632, 711, 995, 997, 1006, 1167, 1168,
                                   1009, 1016, 1208, 1223, 1225, 1229, 1247, 1400, 1407, 1410, 1444, 1450, 1465, 1609,
                                   1804, 2001, 2250, 4317, 5023,
                                   // file errors of the platform layer
                                   4, 17, 19, 31, 32, 112, 145, 170, 1117, 1921};
    for (const std::uint32_t code : codes) {
        SCOPED_TRACE(code);
        const std::wstring text = errorText(code);
        ASSERT_GT(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
        EXPECT_EQ(text.find(L"\r\n"), text.size() - 2) << "one line";
    }
}

TEST(ErrorTextTest, NumbersWithoutATextGiveNothing)
{
    // 7 lies among the known numbers yet has no text, and 0x8007FFFF is the Win32-facility form of
    // 65535, which has none either.
    for (const std::uint32_t code : {7u, 65535u, 0x12345678u, 0xFFFFFFFFu, 0x8007FFFFu})
        EXPECT_EQ(errorText(code), L"") << code;
}

TEST(ErrorTextTest, InsertsAreKept) { EXPECT_EQ(errorText(193), L"%1 is not a valid Win32 application.\r\n"); }

TEST(ErrorTextTest, ResultsOfTheWin32FacilityHaveTheTextOfTheirNumber)
{
    EXPECT_EQ(errorText(0x80070002), errorText(2));
    // The low 16 bits of 0x8007000E are 0x000E, that is 14, so it shares that text; 0x80004005 has
    // its own entry, and 0x80000002 belongs to another facility and gives nothing.
    EXPECT_EQ(errorText(0x8007000E), errorText(14));
    EXPECT_EQ(errorText(0x80004005), L"Unspecified error\r\n");
    EXPECT_EQ(errorText(0x80000002), L"") << "another facility";
}

} // namespace
