/*
 * Tests the text builders of the configuration log and the program's message helpers. settingsDump
 * turns a settings map into framed blocks, changeBlock frames one changed setting, and banner lays
 * out system, display, application and driver facts. Each test compares whole vectors of lines, so
 * any change of padding, heading indent, rule width or label wording in a builder fails here. The
 * program_messages tests check error text built from a system error code, and the frame that the
 * start-up error and choice dialogs share.
 */
#include "configurator/app/ConfigurationLog.h"

#include "configurator/common/ProgramMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace ormid::configuration_log;
using kem::windows::config::ConfigEntry;
using kem::windows::config::ConfigMgr;
using kem::windows::config::ConfigValue;

// Every framing line expected below is sixty '=' characters, so the builders must draw rules of
// exactly that width.
const std::wstring kRule(60, L'=');

TEST(ConfigurationLogTest, SettingsDumpListsEveryEntryInKeyOrder)
{
    ConfigMgr::Entries entries;
    // Inserted out of order, yet expected sorted by key with case counting: "Debug.LogLocation"
    // comes before "Debug.Logging" because after "Debug.Log" the 'L' (0x4C) sorts before 'g'
    // (0x67).
    entries[L"ZQ.VirtualZQ"] = ConfigEntry{false, ConfigValue(31030)};
    // The first ConfigEntry member is what the dump shows as "Is Temporary", so true here becomes
    // "Yes".
    entries[L"Debug.Logging"] = ConfigEntry{true, ConfigValue(true)};
    entries[L"Debug.LogLocation"] = ConfigEntry{false, ConfigValue(std::wstring(L"%TEMP%"))};
    entries[L"Scale"] = ConfigEntry{false, ConfigValue(1.5)};
    // The dump prints a bool as "1" and a double with six decimals ("1.500000"), unlike
    // changeBlock below, which prints "TRUE" and five decimals.
    const std::vector<std::wstring> expected{
        kRule,
        L"                       CONFIG SETTINGS",
        kRule,
        L"Name         : Debug.LogLocation",
        L"Is Temporary : No",
        L"Value Type   : string",
        L"Value        : %TEMP%",
        kRule,
        L"Name         : Debug.Logging",
        L"Is Temporary : Yes",
        L"Value Type   : bool",
        L"Value        : 1",
        kRule,
        L"Name         : Scale",
        L"Is Temporary : No",
        L"Value Type   : double",
        L"Value        : 1.500000",
        kRule,
        L"Name         : ZQ.VirtualZQ",
        L"Is Temporary : No",
        L"Value Type   : int",
        L"Value        : 31030",
        kRule,
    };
    EXPECT_EQ(settingsDump(entries), expected);
}

TEST(ConfigurationLogTest, ChangeBlockShowsTheValueInItsForm)
{
    const struct {
        ConfigValue value;
        std::wstring line;
    } cases[] = {
        {ConfigValue(true), L"Debug.Logging : TRUE"},
        {ConfigValue(false), L"Debug.Logging : FALSE"},
        {ConfigValue(7), L"Debug.Logging : 7"},
        {ConfigValue(0.25), L"Debug.Logging : 0.25000"},
        {ConfigValue(std::wstring(L"x")), L"Debug.Logging : x"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE takes a narrow string, so the wide line is narrowed character by character;
        // this holds only because every case's text is ASCII.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        const auto block = changeBlock(L"Debug.Logging", c.value);
        // The change block's heading has its own indent (20 spaces, against 23 for CONFIG
        // SETTINGS), and the block is always five lines around a single "name : value" line.
        EXPECT_EQ(block, (std::vector<std::wstring>{kRule, L"                    CONFIGURATION CHANGE", kRule, c.line,
                                                    kRule}));
    }
}

TEST(ConfigurationLogTest, BannerTellsTheSystemDisplayApplicationAndDriver)
{
    BannerFacts facts;
    facts.osName = L"Debian GNU/Linux 12";
    facts.processorArchitecture = L"x64";
    facts.servicePack = L"None";
    facts.buildNumber = 6;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;
    facts.dpiX = facts.dpiY = 96;
    facts.scaleX = facts.scaleY = 100;
    // Version words pack two parts each, high then low: MS (1<<16)|2 gives "1.2", and LS (3<<16)|4
    // supplies the third part "3" and the separate "Build : 4".
    facts.fileVersionMS = (1u << 16) | 2u;
    facts.fileVersionLS = (3u << 16) | 4u;
    facts.adminMode = false;
    facts.debugMode = true;
    facts.driverVersionHigh = (2u << 16) | 4u;
    facts.driverVersionLow = 0;
    facts.libraryVersionHigh = (3u << 16) | 1u;
    facts.libraryVersionLow = (5u << 16) | 6u;
    const std::vector<std::wstring> lines = banner(facts);
    const std::vector<std::wstring> expected{
        kRule,
        L"                       CONFIGURATION",
        kRule,
        L"                         OS Info",
        kRule,
        L"OS Name                       : Debian GNU/Linux 12",
        L"Processor Architecture        : x64",
        L"Service Pack                  : None",
        L"Build Number                  : 6",
        kRule,
        L"                       Display Info",
        kRule,
        L"Resolution                    : 1920 x 1080",
        L"DPI                           : 96 x 96",
        L"Scaling                       : 100 x 100",
        kRule,
        L"                     Application Info",
        kRule,
        L"Version                       : 1.2.3",
        L"Build                         : 4",
        L"Admin                         : No",
        L"Debug                         : Yes",
        kRule,
        L"                      USBXpress Info",
        kRule,
        L"Driver version                : 2.4.0.0",
        L"DLL version                   : 3.1.5.6",
        kRule,
    };
    EXPECT_EQ(lines, expected);
}

TEST(ProgramMessagesTest, EncounteredErrorNamesTheCodeAndTheSystemsText)
{
    EXPECT_EQ(ormid::program_messages::encounteredError(L"Unable to refresh configuration information.\n", 1609),
              L"Unable to refresh configuration information.\nEncountered error [1609]:\n\n\t"
              L"Handle is in an invalid state.");
    // 0x7777 is shown in decimal as 30583; with no system text for that code, the fallback line
    // takes its place.
    EXPECT_EQ(ormid::program_messages::encounteredError(L"H\n", 0x7777),
              L"H\nEncountered error [30583]:\n\n\tUnable to format message from system.");
}

TEST(ProgramMessagesTest, StartupDialogsShareOneFrame)
{
    const auto close = ormid::program_messages::startupErrorDialog(L"Main", L"Content", L"Details");
    const auto choice = ormid::program_messages::startupChoiceDialog(L"Main", L"", L"", {{201, L"Go\nOn"}});
    // Loops over pointers to both results so that the same frame fields are checked on each
    // dialog.
    for (const auto* dialog : {&close, &choice}) {
        EXPECT_EQ(dialog->title, L"Configurator");
        EXPECT_EQ(dialog->mainIcon, ormid::platform::qt::TaskIcon::Error);
        EXPECT_TRUE(dialog->positionRelativeToWindow);
        EXPECT_EQ(dialog->collapsedControlText, L"Show Details");
        EXPECT_EQ(dialog->expandedControlText, L"Hide Details");
        EXPECT_EQ(dialog->footerIcon, ormid::platform::qt::TaskIcon::Information);
        EXPECT_FALSE(dialog->footer.empty());
    }
    EXPECT_EQ(close.commonButtons, ormid::platform::qt::TaskClose);
    EXPECT_FALSE(close.useCommandLinks);
    EXPECT_EQ(choice.commonButtons, 0u);
    EXPECT_TRUE(choice.useCommandLinks);
    // Ids 202 and IDCANCEL count as cancel, while 201, the id of the choice's own button, does
    // not.
    EXPECT_TRUE(ormid::program_messages::isCancel(202));
    EXPECT_TRUE(ormid::program_messages::isCancel(ormid::platform::qt::IDCANCEL));
    EXPECT_FALSE(ormid::program_messages::isCancel(201));
}

} // namespace
