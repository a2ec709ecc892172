/*
 * Checks loadResourceString against the StringResource objects declared at namespace scope, which
 * make up the program's string table for these tests. It also checks systemErrorText, which
 * returns the system's message for an error number with its trailing line break and unfilled
 * inserts kept.
 */
#include "foundation/system/SystemHelpers.h"

#include <gtest/gtest.h>

namespace {

using kem::windows::system::loadResourceString;
using kem::windows::system::StringResource;
using kem::windows::system::systemErrorText;

// A string table as a program declares it; the second entry of an id does not replace the first.
const StringResource kReady{61001, L"Ready"};
const StringResource kRetrieving{61002, L"Retrieving the list of transmitters from the Vexa USB dongle"};
const StringResource kEmpty{61003, L""};
const StringResource kReadyAgain{61001, L"Not ready"};
// The highest id is as usable as any other.
const StringResource kHighest{0xFFFFFFFF, L"last"};

TEST(SystemHelpersTest, LoadsTheProgramsStrings)
{
    EXPECT_EQ(loadResourceString(61001), L"Ready");
    EXPECT_EQ(loadResourceString(61002), L"Retrieving the list of transmitters from the Vexa USB dongle");
    // A registered empty string and an id with no string both give an empty result, so the result
    // alone cannot tell them apart.
    EXPECT_EQ(loadResourceString(61003), L"");
    EXPECT_EQ(loadResourceString(0xFFFFFFFF), L"last");
}

TEST(SystemHelpersTest, AnIdWithoutAStringGivesTheEmptyString)
{
    EXPECT_EQ(loadResourceString(61004), L"");
    EXPECT_EQ(loadResourceString(0), L"");
}

TEST(SystemHelpersTest, SystemErrorTextKeepsTheLineBreak)
{
    EXPECT_EQ(systemErrorText(2), L"The system cannot find the file specified.\r\n");
    EXPECT_EQ(systemErrorText(1223), L"The operation was canceled by the user.\r\n");
    // Insert markers such as %1 are returned as they are, not filled in.
    EXPECT_EQ(systemErrorText(193), L"%1 is not a valid Win32 application.\r\n");
}

TEST(SystemHelpersTest, SystemErrorTextOfAnUnknownNumberIsEmpty)
{
    // An unknown number gives the empty string rather than a generic message.
    EXPECT_EQ(systemErrorText(65535), L"");
    EXPECT_EQ(systemErrorText(0xFFFFFFFF), L"");
}

} // namespace
