/*
 * Checks where commonAppDataFolder, userAppDataFolder and userConfigFolder point; each returns a
 * wide string. ScopedEnvironment sets and unsets variables for the length of one test. The common
 * folder comes from kDataDirVariable when that is non-empty, and otherwise from share beside the
 * running program's parent folder. The user folders use their XDG variable only when its value is
 * absolute, and otherwise fall back below HOME.
 */
#include "platform/system/KnownFolders.h"

#include "platform/text/CodePage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

using ormid::testing::ScopedEnvironment;

TEST(KnownFoldersTest, CommonAppDataIsTheVariableWhenSet)
{
    ScopedEnvironment environment;
    environment.set(kDataDirVariable, "/opt/ormid data");
    EXPECT_EQ(commonAppDataFolder(), L"/opt/ormid data");
}

TEST(KnownFoldersTest, CommonAppDataIsShareBesideTheProgramFolder)
{
    ScopedEnvironment environment;
    environment.set(kDataDirVariable, "");
    // The running executable, found through /proc/self/exe. Going two parents up and adding share
    // gives the expected folder, so /usr/bin/prog gives /usr/share.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const auto expected = text::ansiToWide((program.parent_path().parent_path() / "share").string());

    EXPECT_EQ(commonAppDataFolder(), expected);
    // An unset variable and an empty one must give the same fallback.
    environment.unset(kDataDirVariable);
    EXPECT_EQ(commonAppDataFolder(), expected);
}

struct XdgCase {
    const char* variable;
    // The function under test, called with no arguments after the environment is set.
    std::wstring (*folder)();
    const wchar_t* defaultBelowHome;
};

class XdgFolderTest : public ::testing::TestWithParam<XdgCase> {
protected:
    // A fixed HOME makes the fallback the same for every case.
    void SetUp() override { _environment.set("HOME", "/home/tester"); }
    ScopedEnvironment _environment;
};

TEST_P(XdgFolderTest, VariableWhenAbsoluteElseDefaultBelowHome)
{
    const auto& param = GetParam();
    const std::wstring fallback = std::wstring(L"/home/tester/") + param.defaultBelowHome;

    _environment.set(param.variable, "/srv/xdg");
    EXPECT_EQ(param.folder(), L"/srv/xdg");

    // A relative value is ignored just like an empty or unset one.
    _environment.set(param.variable, "relative/path");
    EXPECT_EQ(param.folder(), fallback);

    _environment.set(param.variable, "");
    EXPECT_EQ(param.folder(), fallback);

    _environment.unset(param.variable);
    EXPECT_EQ(param.folder(), fallback);
}

INSTANTIATE_TEST_SUITE_P(Folders, XdgFolderTest,
                         ::testing::Values(XdgCase{"XDG_DATA_HOME", &userAppDataFolder, L".local/share"},
                                           XdgCase{"XDG_CONFIG_HOME", &userConfigFolder, L".config"}));

} // namespace
} // namespace ormid::platform::system
