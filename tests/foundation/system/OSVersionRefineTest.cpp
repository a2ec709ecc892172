/*
 * Checks how a Windows record that reports version 6.2 is corrected, first from registry values
 * and otherwise from ver-style console output. applyRegistryVersion parses the version and build
 * strings, and for 6.3 it also needs the separate major and minor numbers. parseVerOutput accepts
 * exactly three dotted numbers after the opening bracket. refineWindowsVersion tries the registry
 * first and calls the output callback only if the registry is refused. It leaves the record
 * untouched when neither source yields numbers.
 */
#include "foundation/system/OSVersion.h"

#include <gtest/gtest.h>

namespace kem::windows::system {
namespace {

// Builds a Windows workstation record with product info type 48, so a record whose numbers are
// refined also gets the Professional suffix in the name checks below.
OSVersionRecord windowsRecord(std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    OSVersionRecord record;
    record.platformId = VER_PLATFORM_WIN32_NT;
    record.majorVersion = major;
    record.minorVersion = minor;
    record.buildNumber = build;
    record.productType = VER_NT_WORKSTATION;
    record.productInfoType = 48;
    return record;
}

// One registry row: the values that were read, whether they should be applied, and the numbers the
// 6.2.9200 record must hold afterwards.
struct RegistryCase {
    const char* label;
    RegistryVersionValues values;
    bool applied;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
};

class RegistryVersionTest : public ::testing::TestWithParam<RegistryCase> {};

TEST_P(RegistryVersionTest, ReplacesTheNumbersOnlyWhenEverythingNeededIsRead)
{
    // Every row starts from 6.2.9200, so a refused row must leave exactly those numbers in place.
    auto record = windowsRecord(6, 2, 9200);
    EXPECT_EQ(applyRegistryVersion(record, GetParam().values), GetParam().applied);
    EXPECT_EQ(record.majorVersion, GetParam().major);
    EXPECT_EQ(record.minorVersion, GetParam().minor);
    EXPECT_EQ(record.buildNumber, GetParam().build);
}

// The version string decides what happens. For 6.3 the major and minor come from the separate
// numbers, so 6.3 with build 19045 and numbers 10 and 0 becomes 10.0.19045. For 6.2 and 6.1 the
// string is used as written. Blanks around the text and letters after the build are ignored. A
// missing value, a word instead of a number or a leading minus refuses the whole row and changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryVersionTest,
    ::testing::Values(
        RegistryCase{"windows10", {L"6.3", L"19045", 10u, 0u}, true, 10, 0, 19045},
        RegistryCase{"windows81", {L"6.3", L"9600", 6u, 3u}, true, 6, 3, 9600},
        RegistryCase{"windows8NeedsNoNumbers", {L"6.2", L"9200", std::nullopt, std::nullopt}, true, 6, 2, 9200},
        RegistryCase{"version61Truncates", {L"6.1", L"7601", std::nullopt, std::nullopt}, true, 6, 1, 7601},
        RegistryCase{"blanksAndTrailingText", {L" 6.2 ", L" 9200abc", std::nullopt, std::nullopt}, true, 6, 2, 9200},
        RegistryCase{"version63WithoutNumbers", {L"6.3", L"9600", std::nullopt, std::nullopt}, false, 6, 2, 9200},
        RegistryCase{"version63WithoutMinor", {L"6.3", L"9600", 10u, std::nullopt}, false, 6, 2, 9200},
        RegistryCase{"noVersion", {std::nullopt, L"9600", 10u, 0u}, false, 6, 2, 9200},
        RegistryCase{"noBuild", {L"6.3", std::nullopt, 10u, 0u}, false, 6, 2, 9200},
        RegistryCase{"versionNotANumber", {L"six", L"9600", 10u, 0u}, false, 6, 2, 9200},
        RegistryCase{"buildNotANumber", {L"6.2", L"build", std::nullopt, std::nullopt}, false, 6, 2, 9200},
        RegistryCase{"negativeVersion", {L"-6.2", L"9200", std::nullopt, std::nullopt}, false, 6, 2, 9200},
        RegistryCase{"nothingRead", {}, false, 6, 2, 9200}),
    [](const ::testing::TestParamInfo<RegistryCase>& info) { return std::string(info.param.label); });

// One output row. An empty version means the text must be rejected.
struct VerCase {
    const char* label;
    const char* output;
    std::optional<VersionNumbers> version;
};

class VerOutputTest : public ::testing::TestWithParam<VerCase> {};

TEST_P(VerOutputTest, TakesExactlyThreeNumbersFromTheBracket)
{
    const auto version = parseVerOutput(GetParam().output);
    ASSERT_EQ(version.has_value(), GetParam().version.has_value());
    if (version) {
        EXPECT_EQ(version->major, GetParam().version->major);
        EXPECT_EQ(version->minor, GetParam().version->minor);
        EXPECT_EQ(version->build, GetParam().version->build);
    }
}

// Only the part after the opening bracket matters. The word before the numbers may differ and the
// closing bracket may be missing. Four numbers, two numbers, an empty part or a trailing dot each
// cause the text to be rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerOutputTest,
    ::testing::Values(VerCase{"windows81", "\r\nMicrosoft Windows [Version 6.3.9600]\r\n", VersionNumbers{6, 3, 9600}},
                      VerCase{"otherLanguage", "Microsoft Windows [Versi\xc3\xb3n 6.2.9200]",
                              VersionNumbers{6, 2, 9200}},
                      VerCase{"noClosingBracket", "Microsoft Windows [Version 6.3.9600", VersionNumbers{6, 3, 9600}},
                      VerCase{"fourNumbers", "Microsoft Windows [Version 10.0.19045.3803]\r\n", std::nullopt},
                      VerCase{"twoNumbers", "Microsoft Windows [Version 6.3]", std::nullopt},
                      VerCase{"emptyPart", "Microsoft Windows [Version 6..9600]", std::nullopt},
                      VerCase{"trailingDot", "Microsoft Windows [Version 6.3.]", std::nullopt},
                      VerCase{"emptyOutput", "", std::nullopt}),
    [](const ::testing::TestParamInfo<VerCase>& info) { return std::string(info.param.label); });

TEST(RefineWindowsVersionTest, VersionsBefore62StayAsReported)
{
    // Records at 6.1, 5.1 and 10.0 keep their numbers, and the callback is never run, even though
    // the registry values would give 10.0.9600.
    for (const auto& [major, minor] : {std::pair{6u, 1u}, std::pair{5u, 1u}, std::pair{10u, 0u}}) {
        auto record = windowsRecord(major, minor, 1234);
        bool verRun = false;
        const RegistryVersionValues registry{L"6.3", L"9600", 10u, 0u};
        // The true result shows that leaving such a record as reported counts as success.
        EXPECT_TRUE(refineWindowsVersion(record, registry, [&] {
            verRun = true;
            return std::optional<std::string>();
        }));
        EXPECT_EQ(record.majorVersion, major);
        EXPECT_EQ(record.minorVersion, minor);
        EXPECT_EQ(record.buildNumber, 1234u);
        EXPECT_FALSE(verRun);
    }
}

TEST(RefineWindowsVersionTest, RegistryNumbersMakeWindows10)
{
    auto record = windowsRecord(6, 2, 9200);
    bool verRun = false;
    // When the registry values are accepted, refinement stops there: the callback stays unused and
    // the name follows the new numbers.
    EXPECT_TRUE(refineWindowsVersion(record, {L"6.3", L"19045", 10u, 0u}, [&] {
        verRun = true;
        return std::optional<std::string>();
    }));
    EXPECT_FALSE(verRun);
    EXPECT_EQ(record.majorVersion, 10u);
    EXPECT_EQ(record.minorVersion, 0u);
    EXPECT_EQ(record.buildNumber, 19045u);
    EXPECT_EQ(windowsProductName(record), L"Windows 10 Professional");
}

TEST(RefineWindowsVersionTest, VerOutputServesWhenTheRegistryDoesNot)
{
    auto record = windowsRecord(6, 2, 9200);
    // The 6.3 registry values lack the major and minor numbers, so the registry is refused and the
    // output text supplies 6.3.9600 instead.
    EXPECT_TRUE(refineWindowsVersion(record, {L"6.3", L"9600", std::nullopt, std::nullopt}, [] {
        return std::optional<std::string>("\r\nMicrosoft Windows [Version 6.3.9600]\r\n");
    }));
    EXPECT_EQ(record.majorVersion, 6u);
    EXPECT_EQ(record.minorVersion, 3u);
    EXPECT_EQ(record.buildNumber, 9600u);
    EXPECT_EQ(windowsProductName(record), L"Windows 8.1 Professional");
}

TEST(RefineWindowsVersionTest, FailsWhenNeitherTellsTheVersion)
{
    // The registry values are empty here, and each of these outputs fails to parse or is absent:
    // four numbers, an empty text and no output at all.
    const std::optional<std::string> outputs[] = {std::string("Microsoft Windows [Version 10.0.19045.3803]"),
                                                  std::string(""), std::nullopt};
    for (const auto& output : outputs) {
        auto record = windowsRecord(6, 2, 9200);
        EXPECT_FALSE(refineWindowsVersion(record, {}, [&] { return output; }));
        EXPECT_EQ(record.majorVersion, 6u);
        EXPECT_EQ(record.minorVersion, 2u);
        EXPECT_EQ(record.buildNumber, 9200u);
    }
}

} // namespace
} // namespace kem::windows::system
