/*
 * Checks the NetBIOS form of host names and that getComputerName returns that form of the
 * machine's own host name. netBiosName keeps the text before the first dot, cuts it to fifteen
 * characters and upper-cases it, including letters outside ASCII such as é; an empty name stays
 * empty.
 */
#include "platform/system/ComputerName.h"

#include "platform/kernel/Errors.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ormid::platform::system {
namespace {

struct NameCase {
    const wchar_t* hostName;
    const wchar_t* computerName;
};

class NetBiosNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NetBiosNameTest, CutsAndUpperCases) { EXPECT_EQ(netBiosName(GetParam().hostName), GetParam().computerName); }

INSTANTIATE_TEST_SUITE_P(Cases, NetBiosNameTest,
                         ::testing::Values(NameCase{L"workstation", L"WORKSTATION"},
                                           NameCase{L"Lab-PC-07", L"LAB-PC-07"},
                                           NameCase{L"exactly15charsx", L"EXACTLY15CHARSX"},
                                           NameCase{L"sixteen-chars-ab", L"SIXTEEN-CHARS-A"},
                                           NameCase{L"a-very-long-host-name-indeed", L"A-VERY-LONG-HOS"},
                                           NameCase{L"host.example.com", L"HOST"},
                                           NameCase{L"caf\u00e9-pc", L"CAF\u00c9-PC"}, NameCase{L"", L""}));

TEST(ComputerNameTest, LocalNameIsTheNetBiosFormOfTheHostName)
{
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the name stays null-terminated even if
    // gethostname truncates it.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // Preset, so the check shows getComputerName replaced it.
    std::wstring name = L"unchanged";
    ASSERT_EQ(getComputerName(name), ERROR_SUCCESS);
    EXPECT_EQ(name, netBiosName(text::ansiToWide(host)));
    EXPECT_LE(name.size(), kMaxComputerNameLength);
}

} // namespace
} // namespace ormid::platform::system
