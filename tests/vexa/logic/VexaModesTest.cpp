/*
 * Checks how administrator and debug modes follow from command-line switches and the machine's LAN
 * group. The options helper parses a command line with the program name first, and each case lists
 * its switches, the group and the modes expected.
 */
#include "vexa/logic/VexaModes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

kem::windows::system::CommandLineOptions options(const std::vector<std::wstring>& words)
{
    kem::windows::system::CommandLineOptions parsed;
    // The leading program name fills the first slot, so only the test's words are read as
    // switches.
    std::vector<std::wstring> line{L"vexa"};
    line.insert(line.end(), words.begin(), words.end());
    kem::windows::system::parseCommandLine(parsed, line);
    return parsed;
}

struct ModeCase {
    const char* name;
    std::vector<std::wstring> words;
    std::wstring lanGroup;
    bool admin;
    bool debug;
};

} // namespace

TEST(VexaModes, AdministratorAndDebugModesFollowTheSwitchesAndTheExactLanGroup)
{
    // Administrator mode comes with -admin, which wins over -noadmin in either order. It also
    // comes with a group equal to the one name, exactly and in the same case, unless -noadmin is
    // given. -debug sets debug mode even with a value after it, and unknown switches or switches
    // in another case are ignored.
    const ModeCase cases[] = {
        {"no switches, other group", {}, L"WORKGROUP", false, false},
        {"no switches, the group", {}, L"QWN", true, false},
        {"a group beginning with it", {}, L"QWNX", false, false},
        {"the group in other case", {}, L"qwn", false, false},
        {"a group ending with it", {}, L"XQWN", false, false},
        {"no group", {}, L"", false, false},
        {"-admin", {L"-admin"}, L"", true, false},
        {"-noadmin in the group", {L"-noadmin"}, L"QWN", false, false},
        {"-admin and -noadmin", {L"-noadmin", L"-admin"}, L"", true, false},
        {"-debug", {L"-debug"}, L"", false, true},
        {"switches are case-sensitive", {L"-Admin", L"-DEBUG"}, L"", false, false},
        {"-showlog and -dx do nothing", {L"-showlog", L"-dx"}, L"", false, false},
        {"a value after -debug", {L"-debug", L"5"}, L"", false, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = options(c.words);
        EXPECT_EQ(c.admin, ormid::vexa::decideAdminMode(parsed, c.lanGroup));
        EXPECT_EQ(c.debug, ormid::vexa::decideDebugMode(parsed));
    }
}
