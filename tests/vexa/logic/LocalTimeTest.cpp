/*
 * Checks formatLocalTime. It writes a time of day through an explicit or default locale, reports
 * the text's length and returns 0 on success. It refuses null outputs and must not change the
 * process or the global C++ locale.
 */
#include "vexa/logic/LocalTime.h"

#include "platform/kernel/Errors.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(VexaLocalTime, FormatsTheTimeOfDayInTheGivenLocale)
{
    std::wstring text;
    std::size_t length = 0;
    ASSERT_EQ(0u, ormid::vexa::formatLocalTime(ormid::vexa::clockSampleTime(), &text, &length, std::locale::classic()));
    EXPECT_EQ(L"12:59:59", text);
    EXPECT_EQ(8u, length);
    // 3600 + 2 * 60 + 3 seconds is one hour, two minutes and three seconds after the epoch, which
    // reads 01:02:03 only when local time is UTC.
    ASSERT_EQ(0u, ormid::vexa::formatLocalTime(3600 + 2 * 60 + 3, &text, &length, std::locale::classic()));
    EXPECT_EQ(L"01:02:03", text) << "the tests run in UTC";
}

TEST(VexaLocalTime, NullOutputsAreInvalidParameters)
{
    std::wstring text;
    std::size_t length = 0;
    EXPECT_EQ(ormid::platform::ERROR_INVALID_PARAMETER, ormid::vexa::formatLocalTime(0, nullptr, &length));
    EXPECT_EQ(ormid::platform::ERROR_INVALID_PARAMETER, ormid::vexa::formatLocalTime(0, &text, nullptr));
}

TEST(VexaLocalTime, FormattingLeavesTheProcessLocaleAlone)
{
    // Both the C locale and the global C++ locale are captured before a call that uses the default
    // locale argument, and compared after it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::string globalBefore = std::locale().name();
    std::wstring text;
    std::size_t length = 0;
    ASSERT_EQ(0u, ormid::vexa::formatLocalTime(ormid::vexa::clockSampleTime(), &text, &length));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
    EXPECT_EQ(globalBefore, std::locale().name());
}
