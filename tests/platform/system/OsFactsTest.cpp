/*
 * Tests three functions. parseOsRelease reads key=value lines with shell quoting into prettyName,
 * name, versionId and id. parseKernelRelease takes the leading major, minor and patch numbers from
 * a kernel release string. readOsFacts queries the running system. The two parsers are tested on
 * literal text, while readOsFacts is checked only for plausible values on a Linux host.
 */
#include "platform/system/OsFacts.h"

#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

TEST(OsReleaseTest, ReadsTheFieldsOfATypicalDescription)
{
    // Keys other than the four fields read, such as VERSION and HOME_URL, must be ignored.
    const auto release = parseOsRelease(L"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                        L"NAME=\"Debian GNU/Linux\"\n"
                                        L"VERSION_ID=\"12\"\n"
                                        L"VERSION=\"12 (bookworm)\"\n"
                                        L"VERSION_CODENAME=bookworm\n"
                                        L"ID=debian\n"
                                        L"HOME_URL=\"https://www.debian.org/\"\n");
    EXPECT_EQ(release.prettyName, L"Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(release.name, L"Debian GNU/Linux");
    EXPECT_EQ(release.versionId, L"12");
    EXPECT_EQ(release.id, L"debian");
}

struct ValueCase {
    const wchar_t* text;
    const wchar_t* name;
};

class OsReleaseValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(OsReleaseValueTest, ReadsTheValueInShellSyntax)
{
    EXPECT_EQ(parseOsRelease(GetParam().text).name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OsReleaseValueTest,
    ::testing::Values(
        ValueCase{L"NAME=Plain", L"Plain"}, ValueCase{L"NAME=\"Double Quoted\"", L"Double Quoted"},
        ValueCase{L"NAME='Single \"Quoted\"'", L"Single \"Quoted\""},
        ValueCase{L"NAME=\"Escaped \\\"quote\\\" \\\\ \\$HOME\"", L"Escaped \"quote\" \\ $HOME"},
        ValueCase{L"NAME=\"Keeps \\n as is\"", L"Keeps \\n as is"}, ValueCase{L"NAME=\"Crlf\"\r\nID=x\r\n", L"Crlf"},
        ValueCase{L"  NAME=\"Indented\"  ", L"Indented"}, ValueCase{L"NAME=\"Unterminated", L"Unterminated"},
        ValueCase{L"NAME=Joined\" Parts\"", L"Joined Parts"}, ValueCase{L"NAME=First\nNAME=Second", L"Second"},
        ValueCase{L"# NAME=Comment\nNAME=Real", L"Real"}, ValueCase{L"NAME=\n", L""},
        ValueCase{L"NAMES=Other\nXNAME=Other", L""}, ValueCase{L"NAME Real", L""}, ValueCase{L"", L""}));

struct KernelCase {
    const wchar_t* release;
    unsigned major;
    unsigned minor;
    unsigned patch;
};

class KernelReleaseTest : public ::testing::TestWithParam<KernelCase> {};

TEST_P(KernelReleaseTest, ReadsTheLeadingNumbers)
{
    const auto version = parseKernelRelease(GetParam().release);
    EXPECT_EQ(version.major, GetParam().major);
    EXPECT_EQ(version.minor, GetParam().minor);
    EXPECT_EQ(version.patch, GetParam().patch);
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelReleaseTest,
                         ::testing::Values(KernelCase{L"6.1.0-18-amd64", 6, 1, 0},
                                           KernelCase{L"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
                                           KernelCase{L"6.8", 6, 8, 0}, KernelCase{L"4.19-rc1", 4, 19, 0},
                                           KernelCase{L"3.10.0-1160.el7.x86_64", 3, 10, 0}, KernelCase{L"6.", 6, 0, 0},
                                           KernelCase{L"", 0, 0, 0}, KernelCase{L"unknown", 0, 0, 0}));

TEST(OsFactsTest, ReadsTheRunningSystem)
{
    // The result is an optional, and an empty one counts as a failure here.
    const auto facts = readOsFacts();
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->systemName, L"Linux");
    EXPECT_FALSE(facts->kernelRelease.empty());
    EXPECT_FALSE(facts->machine.empty());
    // Ties the two halves together: the live kernel string must parse to a non-zero major.
    EXPECT_GT(parseKernelRelease(facts->kernelRelease).major, 0u);
}

} // namespace
} // namespace ormid::platform::system
