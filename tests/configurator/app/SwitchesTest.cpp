/*
 * Tests the configurator's command-line switches. It checks how parseCommandLine turns words into
 * options and values and how isAdministratorGroup judges a group name. decideSwitches combines the
 * options with a group name that it asks for only when needed. decideShowLog and decideDebugMode
 * are also tested. The process-wide predicates must decide once, from the words set before the
 * first query.
 */
#include "configurator/app/Switches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ormid::configurator_switches;
using kem::windows::system::CommandLineOptions;
using kem::windows::system::parseCommandLine;

// A program name is put first, so the given words are parsed as the arguments.
CommandLineOptions options(std::vector<std::wstring> words)
{
    words.insert(words.begin(), L"configurator");
    CommandLineOptions parsed;
    parseCommandLine(parsed, words);
    return parsed;
}

// In the first case the second -debug's own value "two" is dropped, since -debug keeps its first
// value "one", but the loose "three" after it still joins -debug.
TEST(SwitchesTest, CommandLineWordsBecomeOptionsAndValuesByTheRule)
{
    const struct {
        const char* name;
        std::vector<std::wstring> words;
        CommandLineOptions expected;
    } cases[] = {
        {"a repeated option keeps its first value, later loose words join it",
         {L"-debug", L"one", L"-debug", L"two", L"three"},
         {{L"-debug", {L"one", L"three"}}}},
        {"a dash and a digit is a value", {L"-dx", L"-5"}, {{L"-dx", {L"-5"}}}},
        {"a dash, a letter and digits is an option", {L"-x5", L"v"}, {{L"-x5", {L"v"}}}},
        {"an option right before another has no value", {L"-admin", L"-showlog"}, {{L"-admin", {}}, {L"-showlog", {}}}},
        {"words before the first option are ignored", {L"stray", L"-noadmin"}, {{L"-noadmin", {}}}},
        {"options compare with their case", {L"-Admin", L"-admin"}, {{L"-Admin", {}}, {L"-admin", {}}}},
        {"a lone dash is a value", {L"-debug", L"-"}, {{L"-debug", {L"-"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(options(c.words), c.expected);
    }
}

// The check is a case-sensitive prefix test on "QWN": "QWN-LAB" passes, while "QwN", "QW" and
// "XQWN" fail.
TEST(SwitchesTest, AdministratorGroupIsTheFirstThreeLettersExactly)
{
    const struct {
        const wchar_t* group;
        bool admin;
    } cases[] = {{L"QWN", true}, {L"QWNx", true}, {L"QWN-LAB", true}, {L"qwn", false},
                 {L"QW", false}, {L"", false},    {L"XQWN", false},   {L"QwN", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group, c.group + std::wcslen(c.group)));
        EXPECT_EQ(isAdministratorGroup(c.group), c.admin);
    }
}

// -admin or -noadmin settle administrator mode without asking for the group, and -admin wins when
// both are given. -showlog counts only in administrator mode and then also turns on debug mode. In
// the last case "-5" is -debug's value, so the -dx after it is still an option.
TEST(SwitchesTest, PredicateMatrix)
{
    const struct {
        const char* name;
        std::vector<std::wstring> words;
        const wchar_t* group;
        bool admin, showLog, debug, layout;
        bool groupAsked;
    } cases[] = {
        {"nothing, another group", {}, L"WORKGROUP", false, false, false, false, true},
        {"nothing, the administrators' group", {}, L"QWNx", true, false, false, false, true},
        {"the group in lower case", {}, L"qwn", false, false, false, false, true},
        {"a group of two letters", {}, L"QW", false, false, false, false, true},
        {"-admin", {L"-admin"}, L"WORKGROUP", true, false, false, false, false},
        {"-noadmin skips the group", {L"-noadmin"}, L"QWN", false, false, false, false, false},
        {"-admin wins over -noadmin", {L"-noadmin", L"-admin"}, L"", true, false, false, false, false},
        {"-showlog without administrator mode", {L"-showlog"}, L"WORKGROUP", false, false, false, false, true},
        {"-showlog with -admin", {L"-admin", L"-showlog"}, L"", true, true, true, false, false},
        {"-showlog in the administrators' group", {L"-showlog"}, L"QWN", true, true, true, false, true},
        {"-debug", {L"-debug"}, L"", false, false, true, false, true},
        {"-dx", {L"-dx"}, L"", false, false, false, true, true},
        {"a switch given as a value is none", {L"-debug", L"-5", L"-dx"}, L"", false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        // The group callable records whether it was called, so the test can check when the group
        // is needed.
        const ProgramSwitches decided = decideSwitches(options(c.words), [&] {
            asked = true;
            return std::wstring(c.group);
        });
        EXPECT_EQ(decided.adminMode, c.admin);
        EXPECT_EQ(decided.showLog, c.showLog);
        EXPECT_EQ(decided.debugMode, c.debug);
        EXPECT_EQ(decided.layoutDebug, c.layout);
        EXPECT_EQ(asked, c.groupAsked);
    }
}

TEST(SwitchesTest, ShowLogOutsideAdministratorModeDoesNotReadTheOptions)
{
    // A false first argument turns the log off even when -showlog is given.
    EXPECT_FALSE(decideShowLog(false, options({L"-showlog"})));
    EXPECT_TRUE(decideShowLog(true, options({L"-showlog"})));
    // A true first argument gives debug mode with no words at all.
    EXPECT_TRUE(decideDebugMode(true, options({})));
}

} // namespace

namespace {

// The switches are the process's, decided once: the decisions run in a process of their own, for
// the suite's other tests may have made them already in this one.
TEST(SwitchesTest, ThePredicatesDecideOnceFromTheProgramsWords)
{
    // The threadsafe style runs the child from a fresh start of the test binary, so its
    // process-wide switches are undecided when the lambda runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto decideInAFreshProcess = [] {
        // The words are set before any predicate is queried, so these are the words the decisions
        // are made from.
        setProgramCommandLine({L"configurator", L"-noadmin", L"-debug", L"-dx"});
        std::string wrong;
        const auto check = [&wrong](bool holds, const char* what) {
            if (!holds)
                wrong += std::string(what) + "; ";
        };
        check(isDebugMode(), "debug mode");
        check(!isAdminMode(), "no administrator mode");
        // Words given after the decisions change nothing.
        setProgramCommandLine({L"configurator", L"-admin"});
        // The earlier query settled administrator mode, so setting -admin afterwards leaves it
        // off.
        check(!isAdminMode(), "still no administrator mode");
        check(!isShowLog(), "no log shown");
        check(isLayoutDebug(), "layout debugging");
        const ProgramSwitches switches = programSwitches();
        check(switches.debugMode && !switches.adminMode && switches.layoutDebug, "the switches together");
        // EXPECT_EXIT matches this text on stderr, so a wrong check shows which decisions failed.
        std::fprintf(stderr, "%s", wrong.empty() ? "decided as given" : ("wrong: " + wrong).c_str());
        // _Exit ends the child at once with the status that EXPECT_EXIT checks.
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(decideInAFreshProcess(), ::testing::ExitedWithCode(0), "decided as given");
}

} // namespace
