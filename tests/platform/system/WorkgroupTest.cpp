/*
 * Tests parseSambaWorkgroup, which finds the workgroup value of the global section in
 * smb.conf-style text. It also tests readSambaWorkgroup, which does the same for a file and gives
 * an empty string when the file is missing.
 */
#include "platform/system/Workgroup.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

struct WorkgroupCase {
    const wchar_t* smbConf;
    const wchar_t* workgroup;
};

class SambaWorkgroupTest : public ::testing::TestWithParam<WorkgroupCase> {};

TEST_P(SambaWorkgroupTest, ReadsTheGlobalWorkgroup)
{
    EXPECT_EQ(parseSambaWorkgroup(GetParam().smbConf), GetParam().workgroup);
}

// Section and key names match regardless of case, spaces and tabs, as in "[ Global ]" and "Work
// Group", and the value is trimmed. Only the global section counts, wherever it appears, and its
// last workgroup line wins. Lines starting with # or ; are comments, and a trailing backslash
// joins the next line. A longer key such as workgroupx does not match, and an empty value gives an
// empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, SambaWorkgroupTest,
    ::testing::Values(WorkgroupCase{L"[global]\n   workgroup = QWN\n   server string = %h\n", L"QWN"},
                      WorkgroupCase{L"[global]\r\nworkgroup = QWNLAB\r\n", L"QWNLAB"},
                      WorkgroupCase{L"[ Global ]\nWork Group=qwn\n", L"qwn"},
                      WorkgroupCase{L"[global]\n\tworkgroup\t=\tOFFICE NET \n", L"OFFICE NET"},
                      WorkgroupCase{L"[homes]\nworkgroup = HOMES\n", L""},
                      WorkgroupCase{L"workgroup = NOSECTION\n[printers]\n", L""},
                      WorkgroupCase{L"[global]\nworkgroup = FIRST\n[homes]\nworkgroup = LATER\n", L"FIRST"},
                      WorkgroupCase{L"[homes]\nbrowseable = no\n[global]\nworkgroup = SECOND\n", L"SECOND"},
                      WorkgroupCase{L"[global]\nworkgroup = OLD\nworkgroup = NEW\n", L"NEW"},
                      WorkgroupCase{L"[global]\n# workgroup = HASH\n; workgroup = SEMI\n", L""},
                      WorkgroupCase{L"[global]\nworkgroup = \\\n   CONTINUED\n", L"CONTINUED"},
                      WorkgroupCase{L"[global]\nworkgroupx = OTHER\nnetbios name = HOST\n", L""},
                      WorkgroupCase{L"[global]\nworkgroup =\n", L""}, WorkgroupCase{L"", L""}));

TEST(SambaWorkgroupFileTest, ReadsTheFileOrGivesEmpty)
{
    ormid::testing::TemporaryFolder folder;
    const auto file = folder.path() / "smb.conf";
    std::ofstream(file) << "[global]\n   workgroup = QWN\n";

    EXPECT_EQ(readSambaWorkgroup(file), L"QWN");
    // A missing file gives an empty string instead of an error.
    EXPECT_EQ(readSambaWorkgroup(folder.path() / "missing.conf"), L"");
}

} // namespace
} // namespace ormid::platform::system
