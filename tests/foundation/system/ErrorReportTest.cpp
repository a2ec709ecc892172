/*
 * Checks that errorReportText builds one text from a heading, the error number in brackets and the
 * system's message for that number. The message is indented by a tab, and its trailing line break
 * is removed.
 */
#include "foundation/system/ErrorReport.h"

#include <gtest/gtest.h>

namespace {

using kem::windows::system::errorReportText;

TEST(ErrorReportTest, HeadingCodeAndSystemTextWithoutItsLineBreak)
{
    const struct {
        const wchar_t* heading;
        std::uint32_t error;
        const wchar_t* expected;
    } cases[] = {
        {L"Unable to save configuration.\n", 1609,
         L"Unable to save configuration.\nEncountered error [1609]:\n\n\tHandle is in an invalid state."},
        {L"Failed to save configuration.\n", 87,
         L"Failed to save configuration.\nEncountered error [87]:\n\n\tThe parameter is incorrect."},
        {L"", 2, L"Encountered error [2]:\n\n\tThe system cannot find the file specified."},
        // A number without a text.
        {L"Failed to save configuration.\n", 3,
         L"Failed to save configuration.\nEncountered error [3]:\n\n\tThe system cannot find the path specified."},
        {L"Heading\n", 0xDEAD, L"Heading\nEncountered error [57005]:\n\n\tUnable to format message from system."},
    };
    for (const auto& c : cases) {
        // Rows are told apart by error number. The 0xDEAD row expects 57005, which is the same
        // value printed in decimal, followed by the fallback line used when no system message can
        // be formatted.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errorReportText(c.heading, c.error), c.expected);
    }
}

} // namespace
