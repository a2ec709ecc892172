/*
 * Checks how parseCommandLine turns a list of words into a map from each option to its values, and
 * that the count it returns equals the number of options in that map. Every table case starts from
 * a map that already holds an entry no case expects, so a passing case also shows the map is
 * replaced rather than added to. A second test passes a raw argv array that contains null entries.
 */
#include "foundation/system/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using kem::windows::system::CommandLineOptions;
using kem::windows::system::parseCommandLine;

// One table row: a label shown by SCOPED_TRACE when a check fails, the words passed to the parser,
// and the exact options map the parser must produce.
struct Case {
    const char* name;
    std::vector<std::wstring> words; // the program's name first
    CommandLineOptions expected;
};

TEST(CommandLineTest, WordsBecomeOptionsWithTheirValues)
{
    const Case cases[] = {
        {"nothing after the program", {L"prog"}, {}},
        {"one switch", {L"prog", L"-admin"}, {{L"-admin", {}}}},
        {"two switches in a row both count", {L"prog", L"-admin", L"-debug"}, {{L"-admin", {}}, {L"-debug", {}}}},
        {"the next word is the first value", {L"prog", L"-log", L"here"}, {{L"-log", {L"here"}}}},
        {"loose words go to the last option",
         {L"prog", L"-a", L"x", L"y", L"-b", L"z"},
         {{L"-a", {L"x", L"y"}}, {L"-b", {L"z"}}}},
        {"words before the first option are ignored", {L"prog", L"x", L"y", L"-a"}, {{L"-a", {}}}},
        {"a dash and a digit is a value", {L"prog", L"-level", L"-5"}, {{L"-level", {L"-5"}}}},
        {"a dash and a letter is an option even with digits after", {L"prog", L"-x5", L"-5x"}, {{L"-x5", {L"-5x"}}}},
        {"a lone dash is a value word", {L"prog", L"-a", L"-"}, {{L"-a", {L"-"}}}},
        {"a repeat keeps its first value and takes later loose words",
         {L"prog", L"-a", L"first", L"-a", L"second", L"third"},
         {{L"-a", {L"first", L"third"}}}},
        {"options are case-sensitive", {L"prog", L"-Admin", L"-admin"}, {{L"-Admin", {}}, {L"-admin", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale -stale entry must be gone after parsing, because every expected map lacks it.
        CommandLineOptions options{{L"-stale", {}}};
        const int count = parseCommandLine(options, c.words);
        EXPECT_EQ(options, c.expected);
        EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    }
}

TEST(CommandLineTest, NullWordsAreNeitherOptionsNorValues)
{
    // The count of 5 includes the trailing null. The null after -a is skipped without closing -a,
    // so the later x still becomes its value and the count stays at 1.
    const wchar_t* argv[] = {L"prog", L"-a", nullptr, L"x", nullptr};
    CommandLineOptions options;
    EXPECT_EQ(parseCommandLine(options, 5, argv), 1);
    EXPECT_EQ(options, (CommandLineOptions{{L"-a", {L"x"}}}));
}

} // namespace
