/*
 * Checks the path from the facts of a non-Windows system to an OSVersionRecord and its display
 * texts. recordForSystem takes the version numbers from the kernel release, the architecture from
 * the machine name and the name from the release data. It also marks the record with
 * kPlatformNonWindows, so the Windows naming rules are not applied to it. The last two tests read
 * the running system, so they expect readOsFacts to succeed on a platform other than Windows.
 */
#include "foundation/system/OSVersion.h"

#include <gtest/gtest.h>

namespace kem::windows::system {
namespace {

// Sample facts for one distribution. For its kernel release of 6.1.0-18-amd64, the tests expect
// major 6, minor 1 and build 0.
ormid::platform::system::OsFacts debianFacts()
{
    ormid::platform::system::OsFacts facts;
    facts.systemName = L"Linux";
    facts.kernelRelease = L"6.1.0-18-amd64";
    facts.machine = L"x86_64";
    facts.release.prettyName = L"Debian GNU/Linux 12 (bookworm)";
    facts.release.name = L"Debian GNU/Linux";
    facts.release.versionId = L"12";
    facts.release.id = L"debian";
    return facts;
}

TEST(SystemRecordTest, DescribesTheDistributionWithKernelNumbers)
{
    const auto record = recordForSystem(debianFacts());
    EXPECT_EQ(record.platformId, kPlatformNonWindows);
    EXPECT_EQ(record.majorVersion, 6u);
    EXPECT_EQ(record.minorVersion, 1u);
    EXPECT_EQ(record.buildNumber, 0u);
    EXPECT_EQ(record.nativeArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(osName(record), L"Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(processorArchitectureName(record), L"x64");
    EXPECT_EQ(servicePackName(record), L"None");
}

TEST(SystemRecordTest, NeverGoesThroughTheWindowsNames)
{
    // Numbers and edition bits that would read as Windows 7 Professional.
    auto record = recordForSystem(debianFacts());
    record.productType = VER_NT_WORKSTATION;
    record.productInfoType = 48;
    // osName returns the stored distribution name, while windowsProductName gives the empty string
    // for this platform.
    EXPECT_EQ(osName(record), L"Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(windowsProductName(record), L"");
}

// The name is chosen in this order: the pretty name, then the name, a space and the version, then
// the name alone, then the system name. An empty system name still gives Linux.
TEST(SystemRecordTest, NameFallsBackToNameAndVersionThenTheSystem)
{
    auto facts = debianFacts();
    facts.release.prettyName.clear();
    EXPECT_EQ(recordForSystem(facts).systemName, L"Debian GNU/Linux 12");

    facts.release.versionId.clear();
    EXPECT_EQ(recordForSystem(facts).systemName, L"Debian GNU/Linux");

    facts.release = {};
    EXPECT_EQ(recordForSystem(facts).systemName, L"Linux");

    facts.systemName.clear();
    EXPECT_EQ(recordForSystem(facts).systemName, L"Linux");
}

TEST(SystemRecordTest, MachineNamesMapToArchitectures)
{
    const std::pair<const wchar_t*, std::uint16_t> table[] = {
        {L"x86_64", PROCESSOR_ARCHITECTURE_AMD64},    {L"aarch64", PROCESSOR_ARCHITECTURE_AMD64},
        {L"i686", PROCESSOR_ARCHITECTURE_INTEL},      {L"i386", PROCESSOR_ARCHITECTURE_INTEL},
        {L"riscv64", PROCESSOR_ARCHITECTURE_UNKNOWN}, {L"armv7l", PROCESSOR_ARCHITECTURE_UNKNOWN},
        {L"", PROCESSOR_ARCHITECTURE_UNKNOWN}};
    // Each machine name is checked both directly and through a full record, so the record must use
    // the same mapping. Names outside the table's x86 and 64-bit forms map to unknown.
    for (const auto& [machine, architecture] : table) {
        EXPECT_EQ(architectureOfMachine(machine), architecture) << ::testing::PrintToString(std::wstring(machine));
        auto facts = debianFacts();
        facts.machine = machine;
        EXPECT_EQ(recordForSystem(facts).nativeArchitecture, architecture);
    }
}

TEST(OSVersionTest, LiveRecordDescribesTheRunningSystem)
{
    ASSERT_TRUE(initOSVersion());
    // A second call must also succeed, so initialization can be repeated.
    EXPECT_TRUE(initOSVersion());

    const auto facts = ormid::platform::system::readOsFacts();
    ASSERT_TRUE(facts.has_value());
    // The expected values come from the same facts passed through recordForSystem, so this
    // compares the stored record with a freshly built one.
    const auto expected = recordForSystem(*facts);
    const auto record = osVersion();
    EXPECT_EQ(record.platformId, kPlatformNonWindows);
    EXPECT_EQ(record.majorVersion, expected.majorVersion);
    EXPECT_EQ(record.minorVersion, expected.minorVersion);
    EXPECT_EQ(record.buildNumber, expected.buildNumber);
    EXPECT_GT(record.majorVersion, 0u);

    EXPECT_EQ(getOSName(), expected.systemName);
    EXPECT_FALSE(getOSName().empty());
    EXPECT_EQ(getServicePack(), L"None");
    EXPECT_EQ(getProcessorArchitecture(), processorArchitectureName(expected));
}

TEST(SystemRecordTest, DescriptionOfTheRunningSystemIsItsRecordsTexts)
{
    // describeOS runs before this test's own initOSVersion call. Its fields must match the
    // getters' texts, and its build number must match the record's build number as an int.
    const OSDescription os = describeOS();
    ASSERT_TRUE(initOSVersion());
    EXPECT_EQ(os.name, getOSName());
    EXPECT_FALSE(os.name.empty());
    EXPECT_EQ(os.processorArchitecture, getProcessorArchitecture());
    EXPECT_EQ(os.servicePack, L"None");
    EXPECT_EQ(os.buildNumber, static_cast<int>(osVersion().buildNumber));
}

} // namespace
} // namespace kem::windows::system
