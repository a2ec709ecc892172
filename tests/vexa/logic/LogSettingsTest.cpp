/*
 * Checks the log's naming and content rules: a time stamp to the second, the debug log's base name
 * built on it, the temporary folder, the file filter, and the configuration block written at the
 * top of a log.
 */
#include "vexa/logic/LogSettings.h"

#include <gtest/gtest.h>

TEST(VexaLogSettings, BaseNameCarriesTheStartTimeToTheSecond)
{
    std::tm start{};
    // tm_year counts from 1900 and tm_mon from 0, so the stamp adds 1900 to one and 1 to the
    // other. It then pads month, day, hour, minute and second to two digits.
    start.tm_year = 126;
    start.tm_mon = 7;
    start.tm_mday = 12;
    start.tm_hour = 9;
    start.tm_min = 5;
    start.tm_sec = 7;
    EXPECT_EQ(L"20260812_090507", ormid::vexa::logTimeStamp(start));
    EXPECT_EQ(L"Ormid-Configurator_DEBUG-20260812_090507", ormid::vexa::logBaseName(start));
    EXPECT_EQ(L"%TEMP%", std::wstring(ormid::vexa::kLogFolder));
}

TEST(VexaLogSettings, FileFilterLeavesOutTheFourApplicationVerbosities)
{
    // The one zero nibble, 0x0F00, holds the four verbosity bits left out of the file; every other
    // bit of the low 16 passes.
    EXPECT_EQ(0xF0FF, ormid::vexa::logFileFilter());
}

TEST(VexaLogSettings, ConfigurationBlockListsTheSystemAndTheUsbLibrary)
{
    ormid::vexa::SystemFacts facts{L"Debian GNU/Linux 12", L"x64", L"None", 0, L"2.4.0.0", L"3.1.0.0"};
    // Labels are padded to 30 columns before ": ", and the title is indented between 60-character
    // rules of '='. A second titled section lists the USB library's driver and DLL versions from
    // the last two facts.
    const std::vector<std::wstring> lines = ormid::vexa::configurationBlock(facts);
    const std::wstring rule(60, L'=');
    const std::vector<std::wstring> expected{rule,
                                             L"                       CONFIGURATION",
                                             rule,
                                             L"OS Name                       : Debian GNU/Linux 12",
                                             L"Processor Architecture        : x64",
                                             L"Service Pack                  : None",
                                             L"Build Number                  : 0",
                                             rule,
                                             L"USBXpress Info",
                                             rule,
                                             L"Driver version                : 2.4.0.0",
                                             L"DLL version                   : 3.1.0.0",
                                             rule};
    EXPECT_EQ(expected, lines);
}
