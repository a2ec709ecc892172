/*
 * Tests the profile helpers: entries are stored as typed registry values under Software, the
 * profile registry key, the application name and the section; names are matched without regard to
 * case; missing or mistyped entries give the default; and each application name has its own
 * profile. The fixture points the store at a temporary file and sets the registry key and
 * application name before any test runs.
 */
#include "platform/registry/AppProfile.h"
#include "platform/registry/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ormid::platform::registry;

namespace {

constexpr wchar_t kCompany[] = L"Local AppWizard-Generated Applications";
// Where section "Log Filter Dialog" of the fixture's profile lives, opened directly to check the
// raw values.
constexpr wchar_t kSectionPath[] = L"Software\\Local AppWizard-Generated Applications\\Configurator\\Log Filter Dialog";

class AppProfileTest : public ::testing::Test {
protected:
    AppProfileTest()
    {
        // Each test gets its own store file, so nothing carries over between tests.
        _environment.set(kRegistryFileVariable, (_folder.path() / "registry.db").string());
        setProfileRegistryKey(kCompany);
        setProfileApplicationName(L"Configurator");
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
};

} // namespace

TEST_F(AppProfileTest, EntriesAreTypedValuesBelowTheApplicationsKey)
{
    ASSERT_TRUE(writeProfileString(L"Log Filter Dialog", L"Rectangle", L"0010 0020 0300 0400"));
    ASSERT_TRUE(writeProfileInt(L"Log Filter Dialog", L"Maximized", 1));

    KeyHandle key;
    ASSERT_EQ(0u, openKey(HKEY_CURRENT_USER, kSectionPath, KEY_READ, key));
    UniqueKey owned(key);
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(0u, queryValue(key, L"Rectangle", type, data));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(L"0010 0020 0300 0400", stringFromData(data));
    ASSERT_EQ(0u, queryValue(key, L"Maximized", type, data));
    EXPECT_EQ(REG_DWORD, type);
    EXPECT_EQ(dwordData(1), data);

    // A lowercase section and an uppercase entry still find the value written with mixed case.
    EXPECT_EQ(L"0010 0020 0300 0400", getProfileString(L"log filter dialog", L"RECTANGLE", L"none"));
    EXPECT_EQ(1u, getProfileInt(L"Log Filter Dialog", L"Maximized", 0));
}

TEST_F(AppProfileTest, MissingOrMistypedEntriesGiveTheDefault)
{
    EXPECT_EQ(L"fallback", getProfileString(L"Log Filter Dialog", L"Rectangle", L"fallback"));
    EXPECT_EQ(7u, getProfileInt(L"Log Filter Dialog", L"Iconized", 7));
    KeyHandle key;
    // Result 2 is file-not-found: the failed reads above made no section key.
    EXPECT_EQ(2u, openKey(HKEY_CURRENT_USER, kSectionPath, KEY_READ, key)) << "reading creates no key";

    ASSERT_TRUE(writeProfileString(L"S", L"text", L"12"));
    ASSERT_TRUE(writeProfileInt(L"S", L"number", 12));
    EXPECT_EQ(5u, getProfileInt(L"S", L"text", 5)) << "a string is no number";
    EXPECT_EQ(L"d", getProfileString(L"S", L"number", L"d")) << "a number is no string";

    ASSERT_EQ(0u, createKey(HKEY_CURRENT_USER, L"Software\\Local AppWizard-Generated Applications\\Configurator\\S",
                            L"", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, key));
    UniqueKey owned(key);
    // A two-byte REG_DWORD is written straight into the key, because writeProfileInt always stores
    // four bytes.
    ASSERT_EQ(0u, setValue(key, L"short", REG_DWORD, std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(9u, getProfileInt(L"S", L"short", 9)) << "a DWORD needs four bytes";
}

TEST_F(AppProfileTest, NegativeNumbersComeBackAsTheirUnsignedBits)
{
    ASSERT_TRUE(writeProfileInt(L"S", L"n", -5));
    EXPECT_EQ(static_cast<unsigned>(-5), getProfileInt(L"S", L"n", 0));
    // The default goes through the same unsigned conversion as a stored value, so -1 comes back as
    // its unsigned bits.
    EXPECT_EQ(static_cast<unsigned>(-1), getProfileInt(L"S", L"missing", -1));
}

TEST_F(AppProfileTest, TheApplicationNameSeparatesProfiles)
{
    ASSERT_TRUE(writeProfileString(L"S", L"e", L"configurator"));
    setProfileApplicationName(L"Other");
    // Under another application name the same section and entry are a different value, so the
    // empty default is returned.
    EXPECT_EQ(L"", getProfileString(L"S", L"e", L""));
    ASSERT_TRUE(writeProfileString(L"S", L"e", L"other"));
    setProfileApplicationName(L"Configurator");
    EXPECT_EQ(L"configurator", getProfileString(L"S", L"e", L""));
}
