/*
 * Tests joinPath, toSlashes and toNativePath. Backslashes become slashes, joining puts exactly one
 * slash between folder and name, and the native form is narrow UTF-8.
 */
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

struct JoinCase {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneSlash) { EXPECT_EQ(joinPath(GetParam().folder, GetParam().name), GetParam().joined); }

// Extra trailing slashes on the folder collapse, and a leading backslash on the name is not
// doubled. An empty folder leaves the name alone, and an empty name still gets the separating
// slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinPathTest,
    ::testing::Values(JoinCase{L"/data", L"config.xml", L"/data/config.xml"},
                      JoinCase{L"/data/", L"config.xml", L"/data/config.xml"},
                      JoinCase{L"/data//", L"config.xml", L"/data/config.xml"},
                      JoinCase{L"C:\\data\\", L"config.xml", L"C:/data/config.xml"},
                      JoinCase{L"/usr/share", L"\\Ormid\\Configurator\\", L"/usr/share/Ormid/Configurator/"},
                      JoinCase{L"/usr/share", L"Ormid\\Configurator\\ZQ", L"/usr/share/Ormid/Configurator/ZQ"},
                      JoinCase{L"/", L"etc", L"/etc"}, JoinCase{L"", L"name.log", L"name.log"},
                      JoinCase{L"/data", L"", L"/data/"}, JoinCase{L"relative", L"name", L"relative/name"}));

TEST(PathsTest, NativePathHasSlashesAndUtf8)
{
    EXPECT_EQ(toSlashes(L"a\\b/c\\"), L"a/b/c/");
    // toNativePath returns a narrow UTF-8 string, so é comes out as the two bytes C3 A9.
    EXPECT_EQ(toNativePath(L"\\tmp\\caf\u00e9"), "/tmp/caf\xc3\xa9");
}

} // namespace
} // namespace ormid::platform::system
