/*
 * Checks how getEnvironmentVariable reads the POSIX environment by Windows rules, and how
 * expandEnvironmentStrings replaces %NAME% references. Each test changes variables through a
 * ScopedEnvironment held for its duration. Lookups ignore case and take the first matching entry.
 * They give no value for an empty name or for one holding '='. TEMP and TMP fall back to TMPDIR
 * and then /tmp, and expansion goes through the same lookup, fallback included.
 */
#include "platform/system/Environment.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

using ormid::testing::ScopedEnvironment;

TEST(EnvironmentTest, NamesMatchWithoutRegardToCase)
{
    ScopedEnvironment environment;
    environment.set("OrmidMixedCase", "value");

    EXPECT_EQ(getEnvironmentVariable(L"OrmidMixedCase"), L"value");
    EXPECT_EQ(getEnvironmentVariable(L"ORMIDMIXEDCASE"), L"value");
    EXPECT_EQ(getEnvironmentVariable(L"ormidmixedcase"), L"value");
    EXPECT_EQ(getEnvironmentVariable(L"OrmidMixedCas"), std::nullopt);
    EXPECT_EQ(getEnvironmentVariable(L"OrmidMixedCaseX"), std::nullopt);
}

TEST(EnvironmentTest, FirstEntryMatchingWithoutRegardToCaseWins)
{
    ScopedEnvironment environment;
    // Both spellings are cleared first, so the order of entries is the one set here.
    environment.unset("ORMID_TWICE");
    environment.unset("ormid_twice");
    environment.set("ORMID_TWICE", "first");
    environment.set("ormid_twice", "second"); // a new entry after the first one

    EXPECT_EQ(getEnvironmentVariable(L"Ormid_Twice"), L"first");
}

TEST(EnvironmentTest, UndefinedAndImpossibleNamesHaveNoValue)
{
    ScopedEnvironment environment;
    environment.unset("ORMID_UNDEFINED");
    environment.set("ORMID_A", "x=y");

    EXPECT_EQ(getEnvironmentVariable(L"ORMID_UNDEFINED"), std::nullopt);
    EXPECT_EQ(getEnvironmentVariable(L""), std::nullopt);
    // A name containing = cannot match, even though ORMID_A=x is a prefix of the entry
    // ORMID_A=x=y.
    EXPECT_EQ(getEnvironmentVariable(L"ORMID_A=x"), std::nullopt);
    EXPECT_EQ(getEnvironmentVariable(L"ORMID_A"), L"x=y");
}

TEST(EnvironmentTest, EmptyValueIsDefined)
{
    ScopedEnvironment environment;
    environment.set("ORMID_EMPTY", "");

    // A variable set to empty is found and gives an empty string rather than nullopt.
    EXPECT_EQ(getEnvironmentVariable(L"ORMID_EMPTY"), L"");
}

TEST(EnvironmentTest, TemporaryFolderVariablesFallBackToTmpdirThenTmp)
{
    for (const wchar_t* name : {L"TEMP", L"TMP", L"temp"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
        ScopedEnvironment environment;
        // All spellings are cleared, so only the fallback can answer.
        for (const char* variable : {"TEMP", "TMP", "temp", "tmp", "Temp", "Tmp"})
            environment.unset(variable);

        environment.set("TMPDIR", "/var/ormid-tmpdir");
        EXPECT_EQ(getEnvironmentVariable(name), L"/var/ormid-tmpdir");

        environment.unset("TMPDIR");
        EXPECT_EQ(getEnvironmentVariable(name), L"/tmp");

        environment.set("TMPDIR", "");
        // An empty TMPDIR counts as absent.
        EXPECT_EQ(getEnvironmentVariable(name), L"/tmp");

        environment.set("TEMP", "");
        environment.set("TMP", "");
        // Empty TEMP and TMP also fall through to the fallback.
        EXPECT_EQ(getEnvironmentVariable(name), L"/tmp");

        environment.set("TEMP", "/own/temp");
        environment.set("TMP", "/own/tmp");
        // Once set, each name reads its own variable, and lower-case temp finds TEMP because case
        // is ignored.
        EXPECT_EQ(getEnvironmentVariable(name), std::wstring(name) == L"TMP" ? L"/own/tmp" : L"/own/temp");
    }
}

struct ExpansionCase {
    const wchar_t* text;
    const wchar_t* expanded;
};

class ExpansionTest : public ::testing::TestWithParam<ExpansionCase> {
protected:
    void SetUp() override
    {
        _environment.set("ORMID_A", "alpha");
        _environment.set("Ormid_B", "beta");
        // A value that itself looks like a reference, used to show that values are inserted as
        // they are.
        _environment.set("ORMID_PERCENT", "%ORMID_A%");
        _environment.unset("ORMID_UNDEFINED");
        for (const char* variable : {"TEMP", "TMP", "temp", "tmp", "Temp", "Tmp"})
            _environment.unset(variable);
        _environment.set("TMPDIR", "/var/tmpdir");
    }

    ScopedEnvironment _environment;
};

TEST_P(ExpansionTest, ExpandsWithWindowsRules)
{
    EXPECT_EQ(expandEnvironmentStrings(GetParam().text), GetParam().expanded);
}

// Undefined or unclosed references, a lone % and %% are all left as written, so an empty name
// between two signs is never looked up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpansionTest,
    ::testing::Values(ExpansionCase{L"", L""}, ExpansionCase{L"plain text", L"plain text"},
                      ExpansionCase{L"%ORMID_A%", L"alpha"}, ExpansionCase{L"x%ormid_a%y", L"xalphay"},
                      ExpansionCase{L"%ORMID_A%%ORMID_B%", L"alphabeta"},
                      ExpansionCase{L"%ORMID_A%\\%ormid_b%\\log", L"alpha\\beta\\log"},
                      ExpansionCase{L"%ORMID_UNDEFINED%", L"%ORMID_UNDEFINED%"},
                      ExpansionCase{L"a%ORMID_UNDEFINED%b%ORMID_A%", L"a%ORMID_UNDEFINED%balpha"},
                      // The closing sign of an undefined name opens the next reference.
                      ExpansionCase{L"%ORMID_UNDEFINED%ORMID_A%", L"%ORMID_UNDEFINEDalpha"},
                      ExpansionCase{L"100%", L"100%"}, ExpansionCase{L"%", L"%"}, ExpansionCase{L"%%", L"%%"},
                      ExpansionCase{L"a%%b", L"a%%b"}, ExpansionCase{L"%ORMID_A", L"%ORMID_A"},
                      // Values are not expanded again.
                      ExpansionCase{L"%ORMID_PERCENT%", L"%ORMID_A%"},
                      ExpansionCase{L"%TEMP%\\Ormid", L"/var/tmpdir\\Ormid"}, ExpansionCase{L"%tmp%", L"/var/tmpdir"}));

} // namespace
} // namespace ormid::platform::system
