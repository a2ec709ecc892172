/*
 * Checks how CFileVersionInfo reads a VersionResource. chooseTranslation picks a translation for
 * the user's language, read fills the fixed version numbers and the strings of the chosen table,
 * and Create reads the running program's registered resource or a file path. parseVersionNumbers
 * accepts only four dot-separated 16-bit numbers. The last test feeds the program's own version
 * resource back through read to check that the file version text and the numbers agree.
 */
#include "controls/CFileVersionInfo.h"
#include "controls/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoTest, TranslationFallsBackToNeutralThenEnglishThenTheFirst)
{
    // The order of choice is the user's exact language, then neutral (0x0000), then 0x0009, then
    // the first entry, and an empty list gives nullopt. In the third case 0x0409 comes before
    // 0x0009 in the list but is not taken as the English fallback for a German user.
    const VersionTranslation german{0x0407, 1200}, neutral{0x0000, 1200}, english{0x0009, 1252},
        usEnglish{0x0409, 1200}, french{0x040C, 1252};
    const struct {
        std::vector<VersionTranslation> translations;
        std::uint16_t user;
        std::optional<VersionTranslation> expected;
    } cases[] = {
        {{french, german, neutral, english}, 0x0407, german},
        {{french, english, neutral}, 0x0407, neutral},
        {{french, usEnglish, english}, 0x0407, english},
        {{french, usEnglish}, 0x0407, french},
        {{usEnglish}, 0x0409, usEnglish},
        {{}, 0x0409, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTranslation(c.translations, c.user), c.expected) << c.translations.size();
}

// Each MS or LS word packs two 16-bit parts with the high part first, so (2 << 16) | 7 yields the
// parts 2 and 7. Each string-table key is the language and code page in hex: 1252 is 0x04E4 and
// 1200 is 0x04B0.
VersionResource sampleResource()
{
    VersionResource resource;
    VersionFixedInfo fixed;
    fixed.fileVersionMS = (2u << 16) | 7u;
    fixed.fileVersionLS = (3u << 16) | 1042u;
    fixed.productVersionMS = (2u << 16) | 0u;
    resource.fixedInfo = fixed;
    resource.translations = {{0x040C, 1252}, {0x0000, 1200}};
    resource.stringTables[L"040C04E4"] = {{L"ProductName", L"Configurateur"}};
    resource.stringTables[L"000004B0"] = {
        {L"CompanyName", L"Ormid"},
        {L"ProductName", L"Configurator"},
        {L"LegalCopyright", L"All rights reserved."},
        {L"SpecialBuild", L""},
        {L"Unlisted", L"not one of the twelve"},
    };
    return resource;
}

TEST(VersionInfoTest, ReadsTheFixedInformationAndTheStringsOfTheChosenTranslation)
{
    CFileVersionInfo info;
    // The resource has no German translation, so the neutral table is read. An index past the
    // fourth part reads as 0, an empty string reads as empty, and a name outside the known set
    // reads as empty.
    info.read(sampleResource(), 0x0407);
    EXPECT_EQ(info.fileVersion(0), 2);
    EXPECT_EQ(info.fileVersion(1), 7);
    EXPECT_EQ(info.fileVersion(2), 3);
    EXPECT_EQ(info.fileVersion(3), 1042);
    EXPECT_EQ(info.fileVersion(4), 0);
    EXPECT_EQ(info.productVersion(0), 2);
    EXPECT_EQ(info.fixedInfo().signature, 0xFEEF04BDu);
    EXPECT_EQ(info.productName(), L"Configurator");
    EXPECT_EQ(info.companyName(), L"Ormid");
    EXPECT_EQ(info.legalCopyright(), L"All rights reserved.");
    EXPECT_EQ(info.fileDescription(), L"");
    EXPECT_EQ(info.string(L"Unlisted"), L"");

    // For a French user the French table is chosen, and it holds no company name.
    info.read(sampleResource(), 0x040C);
    EXPECT_EQ(info.productName(), L"Configurateur");
    EXPECT_EQ(info.companyName(), L"");

    // Without fixed information of the right size the numbers stay zero.
    VersionResource noFixed = sampleResource();
    noFixed.fixedInfo.reset();
    // Without fixed information, both the version parts and the signature read as zero.
    info.read(noFixed, 0);
    EXPECT_EQ(info.fileVersion(0), 0);
    EXPECT_EQ(info.fixedInfo().signature, 0u);
}

TEST(VersionInfoTest, TheRunningProgramHasTheVersionItRegistered)
{
    CFileVersionInfo info;
    info.read(sampleResource(), 0);
    // A failed Create clears what the earlier read left behind.
    EXPECT_FALSE(info.Create(L"/no/such/file"));
    EXPECT_EQ(info.productName(), L""); // a failed read leaves nothing behind

    // The first registration of the running program stands: run with the suite's other tests in
    // one process, another test (the About box's) may have made it first.
    const bool first = registerProgramVersionResource(sampleResource());
    ASSERT_TRUE(info.Create());
    CFileVersionInfo byPath;
    ASSERT_TRUE(byPath.Create(programPath()));
    EXPECT_EQ(byPath.fileVersion(3), info.fileVersion(3)) << "the running program is read by its path";
    if (first) {
        EXPECT_EQ(info.fileVersion(3), 1042);
        EXPECT_EQ(byPath.fileVersion(1), 7);
    }
}

TEST(VersionInfoTest, VersionNumbersOfTheBuild)
{
    using Numbers = std::array<std::uint16_t, 4>;
    // Exactly four decimal parts, each from 0 to 65535, are accepted. A missing, extra, empty,
    // non-digit or too-large part gives nullopt.
    const struct {
        const char* text;
        std::optional<Numbers> expected;
    } cases[] = {
        {"1.0.0.1", Numbers{1, 0, 0, 1}}, {"12.34.5.65535", Numbers{12, 34, 5, 65535}},
        {"1.0.0", std::nullopt},          {"1.0.0.1.2", std::nullopt},
        {"1.0.0.65536", std::nullopt},    {"1.0.x.1", std::nullopt},
        {"1..0.1", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseVersionNumbers(c.text), c.expected) << c.text;
}

TEST(VersionInfoTest, ConfiguratorVersionResourceReadsBack)
{
    CFileVersionInfo info;
    info.read(configuratorVersionResource(), 0x0407); // no German strings: the only translation
    const std::wstring text = info.fileVersionText();
    ASSERT_FALSE(text.empty());
    // The text is narrowed one wide character at a time, which is enough for the digits and dots
    // that a valid version holds.
    const auto numbers = parseVersionNumbers(std::string(text.begin(), text.end()));
    ASSERT_TRUE(numbers);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(info.fileVersion(i), (*numbers)[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(info.productName(), L"Configurator");
    EXPECT_FALSE(info.legalCopyright().empty());
}

} // namespace
