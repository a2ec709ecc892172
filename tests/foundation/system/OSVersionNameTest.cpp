/*
 * Table-driven checks of the functions that turn an OSVersionRecord into display text. recordOf
 * copies each NameCase into a record, and that record must give the same name from both
 * windowsProductName and osName. The rows cover Win32s, the 9x line and NT majors 3 to 10,
 * including the edition, suite and architecture rules. Separate tests walk productTypeSuffix
 * across type numbers 0 to 60, check processorArchitectureName against the native architecture
 * field, and check how servicePackName treats an empty service pack.
 */
#include "foundation/system/OSVersion.h"

#include <gtest/gtest.h>

namespace kem::windows::system {
namespace {

// One naming row: the record fields that steer the name, a label that becomes the gtest case name,
// and the expected text. An empty expected name means that combination has no name.
struct NameCase {
    const char* label;
    std::uint32_t platformId;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    std::uint8_t productType;
    std::uint16_t suiteMask;
    std::uint16_t architecture; // as the process sees it
    int serverR2;
    std::optional<std::uint32_t> productInfoType;
    const wchar_t* name;
};

// Sets both the process and the native architecture from the row's single value, so the naming
// rows never give the two fields different values.
OSVersionRecord recordOf(const NameCase& c)
{
    OSVersionRecord record;
    record.platformId = c.platformId;
    record.majorVersion = c.major;
    record.minorVersion = c.minor;
    record.buildNumber = c.build;
    record.productType = c.productType;
    record.suiteMask = c.suiteMask;
    record.processArchitecture = c.architecture;
    record.nativeArchitecture = c.architecture;
    record.serverR2 = c.serverR2;
    record.productInfoType = c.productInfoType;
    return record;
}

class WindowsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, FollowsTheWindowsNameRules)
{
    // Both entry points are held to the same text, so for these Windows records osName must return
    // exactly what windowsProductName gives.
    EXPECT_EQ(windowsProductName(recordOf(GetParam())), GetParam().name);
    EXPECT_EQ(osName(recordOf(GetParam())), GetParam().name);
}

// Short aliases for the platform, product-type and architecture constants keep each table row to a
// line or two.
constexpr std::uint32_t kS = VER_PLATFORM_WIN32s;
constexpr std::uint32_t kW9X = VER_PLATFORM_WIN32_WINDOWS;
constexpr std::uint32_t kNT = VER_PLATFORM_WIN32_NT;
constexpr std::uint8_t kWS = VER_NT_WORKSTATION;
constexpr std::uint8_t kSRV = VER_NT_SERVER;
constexpr std::uint16_t kX86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr std::uint16_t kX64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr std::uint16_t kIA64 = PROCESSOR_ARCHITECTURE_IA64;
// kNone marks a record whose product info type was never read. The major 6 and 10 rows show that a
// missing value gives no suffix, and so does a read value of 0 or an unknown one such as 101.
const std::optional<std::uint32_t> kNone;

// Rows are named by label. They fix several rules. Suite bits are tested in an order, so Home
// Server wins over Storage Server and Compute Cluster wins over Datacenter. An x64 or Itanium
// architecture changes the wording of the 5.2 names. Server 2003 R2 is chosen by serverR2 rather
// than by the suite. From major 6 on, the text after the version name is productTypeSuffix of
// productInfoType, and the embedded suite bit replaces the version name. Unknown 9x minors, NT
// minors and majors, and platform ids give the empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsNameTest,
    ::testing::Values(
        NameCase{"win32s", kS, 3, 10, 0, 0, 0, kX86, 0, kNone, L"Windows 3.1"},
        NameCase{"win95", kW9X, 4, 0, 950, 0, 0, kX86, 0, kNone, L"Windows 95"},
        NameCase{"win98", kW9X, 4, 10, 1998, 0, 0, kX86, 0, kNone, L"Windows 98"},
        NameCase{"win98se", kW9X, 4, 10, 2183, 0, 0, kX86, 0, kNone, L"Windows 98SE"},
        NameCase{"winme", kW9X, 4, 90, 3000, 0, 0, kX86, 0, kNone, L"Windows Millenium"},
        NameCase{"win9xOther", kW9X, 4, 20, 0, 0, 0, kX86, 0, kNone, L""},
        NameCase{"nt31", kNT, 3, 10, 528, kWS, 0, kX86, 0, kNone, L"Windows NT 3.1"},
        NameCase{"nt35", kNT, 3, 50, 807, kWS, 0, kX86, 0, kNone, L"Windows NT 3.5"},
        NameCase{"nt351", kNT, 3, 51, 1057, kWS, 0, kX86, 0, kNone, L"Windows NT 3.51"},
        NameCase{"nt40", kNT, 4, 0, 1381, kWS, 0, kX86, 0, kNone, L"Windows NT 4.0"},
        NameCase{"w2kPro", kNT, 5, 0, 2195, kWS, 0, kX86, 0, kNone, L"Windows 2000 Professional Standard Edition"},
        NameCase{"w2kDatacenter", kNT, 5, 0, 2195, kSRV, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, kX86, 0, kNone,
                 L"Windows 2000 Datacenter Server Datacenter Edition"},
        NameCase{"w2kAdvanced", kNT, 5, 0, 2195, kSRV, VER_SUITE_ENTERPRISE, kX86, 0, kNone,
                 L"Windows 2000 Advanced Server Enterprise Edition"},
        NameCase{"w2kServer", kNT, 5, 0, 2195, kSRV, 0, kX86, 0, kNone, L"Windows 2000 Server Standard Edition"},
        NameCase{"xpPro32", kNT, 5, 1, 2600, kWS, 0, kX86, 0, kNone, L"Windows XP Professional Standard Edition"},
        NameCase{"xpHome", kNT, 5, 1, 2600, kWS, VER_SUITE_PERSONAL, kX86, 0, kNone,
                 L"Windows XP Home Edition Standard Edition"},
        NameCase{"xpX64", kNT, 5, 2, 3790, kWS, 0, kX64, 0, kNone,
                 L"Windows XP Professional x64 Edition Standard x64 Edition"},
        NameCase{"homeServer", kNT, 5, 2, 3790, kSRV, VER_SUITE_WH_SERVER, kX86, 0, kNone,
                 L"Windows Home Server Standard Edition"},
        NameCase{"homeServerBeforeStorage", kNT, 5, 2, 3790, kSRV, VER_SUITE_STORAGE_SERVER | VER_SUITE_WH_SERVER, kX86,
                 0, kNone, L"Windows Home Server Standard Edition"},
        NameCase{"storageServerOnly", kNT, 5, 2, 3790, kSRV, VER_SUITE_STORAGE_SERVER, kX86, 0, kNone,
                 L"Windows Storage Server 2003 Standard Edition"},
        NameCase{"server2003", kNT, 5, 2, 3790, kSRV, 0, kX86, 0, kNone, L"Windows Server 2003 Standard Edition"},
        NameCase{"server2003R2", kNT, 5, 2, 3790, kSRV, VER_SUITE_ENTERPRISE, kX86, 1, kNone,
                 L"Windows Server 2003 R2 Enterprise Edition"},
        NameCase{"computeCluster", kNT, 5, 2, 3790, kSRV, VER_SUITE_COMPUTE_SERVER | VER_SUITE_DATACENTER, kX86, 0,
                 kNone, L"Windows Server 2003 Compute Cluster Edition"},
        NameCase{"web", kNT, 5, 2, 3790, kSRV, VER_SUITE_BLADE, kX86, 0, kNone, L"Windows Server 2003 Web Edition"},
        NameCase{"x64Datacenter", kNT, 5, 2, 3790, kSRV, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, kX64, 0, kNone,
                 L"Windows Server 2003 Datacenter x64 Edition"},
        NameCase{"x64Enterprise", kNT, 5, 2, 3790, kSRV, VER_SUITE_ENTERPRISE | VER_SUITE_COMPUTE_SERVER, kX64, 0,
                 kNone, L"Windows Server 2003 Enterprise x64 Edition"},
        NameCase{"ia64Datacenter", kNT, 5, 2, 3790, kSRV, VER_SUITE_DATACENTER, kIA64, 0, kNone,
                 L"Windows Server 2003 Datacenter Edition for Itanium-based Systems"},
        NameCase{"ia64Enterprise", kNT, 5, 2, 3790, kSRV, VER_SUITE_ENTERPRISE, kIA64, 0, kNone,
                 L"Windows Server 2003 Enterprise Edition for Itanium-based Systems"},
        NameCase{"ia64Plain", kNT, 5, 2, 3790, kSRV, 0, kIA64, 0, kNone, L"Windows Server 2003"},
        NameCase{"major5Unknown", kNT, 5, 3, 0, kWS, 0, kX86, 0, kNone, L""},
        NameCase{"vistaUltimate", kNT, 6, 0, 6000, kWS, 0, kX64, 0, 1u, L"Windows Vista Ultimate Edition"},
        NameCase{"server2008", kNT, 6, 0, 6001, kSRV, 0, kX64, 0, 8u, L"Windows Server 2008 Datacenter Edition"},
        NameCase{"embedded", kNT, 6, 1, 7601, kWS, VER_SUITE_EMBEDDEDNT, kX86, 0, 48u,
                 L"Windows Embedded Professional"},
        NameCase{"win7NoProductInfo", kNT, 6, 1, 7601, kWS, 0, kX64, 0, kNone, L"Windows 7"},
        NameCase{"win7HomePremium", kNT, 6, 1, 7601, kWS, 0, kX64, 0, 3u, L"Windows 7 Home Premium Edition"},
        NameCase{"server2008R2", kNT, 6, 1, 7601, kSRV, 0, kX64, 0, 7u, L"Windows Server 2008 R2 Standard Edition"},
        NameCase{"win8Pro", kNT, 6, 2, 9200, kWS, 0, kX64, 0, 48u, L"Windows 8 Professional"},
        NameCase{"server2012", kNT, 6, 2, 9200, kSRV, 0, kX64, 0, 13u,
                 L"Windows Server 2012 Standard Edition (core installation)"},
        NameCase{"win81UnknownType", kNT, 6, 3, 9600, kWS, 0, kX64, 0, 101u, L"Windows 8.1"},
        NameCase{"server2012R2", kNT, 6, 3, 9600, kSRV, 0, kX64, 0, 0u, L"Windows Server 2012 R2"},
        NameCase{"major6Unknown", kNT, 6, 4, 0, kWS, 0, kX64, 0, 48u, L""},
        NameCase{"win10Pro", kNT, 10, 0, 19045, kWS, 0, kX64, 0, 48u, L"Windows 10 Professional"},
        NameCase{"server2016", kNT, 10, 0, 14393, kSRV, 0, kX64, 0, 7u, L"Windows Server 2016 Standard Edition"},
        NameCase{"major10Minor1", kNT, 10, 1, 0, kWS, 0, kX64, 0, 48u, L""},
        NameCase{"major7", kNT, 7, 0, 0, kWS, 0, kX64, 0, 48u, L""},
        NameCase{"unknownPlatform", 3, 6, 1, 0, kWS, 0, kX64, 0, 48u, L""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// Checks every type number from 0 to 60 against the table, then one very large number. Any number
// not in the table, such as 5, 16 or 60, must give the empty suffix. Each suffix begins with a
// space so it can follow a base name directly.
TEST(ProductTypeSuffixTest, FollowsTheTable)
{
    const std::pair<std::uint32_t, const wchar_t*> table[] = {
        {1, L" Ultimate Edition"},
        {2, L" Home Basic Edition"},
        {3, L" Home Premium Edition"},
        {4, L" Enterprise Edition"},
        {6, L" Business Edition"},
        {7, L" Standard Edition"},
        {8, L" Datacenter Edition"},
        {9, L" Small Business Server"},
        {10, L" Enterprise Edition"},
        {11, L" Starter Edition"},
        {12, L" Datacenter Edition (core installation)"},
        {13, L" Standard Edition (core installation)"},
        {14, L" Enterprise Edition (core installation)"},
        {15, L" Enterprise Edition for Itanium-based Systems"},
        {17, L" Web Server Edition"},
        {18, L" Cluster Server Edition"},
        {25, L" Small Business Server Premium Edition"},
        {48, L" Professional"},
    };
    for (std::uint32_t type = 0; type <= 60; ++type) {
        const wchar_t* expected = L"";
        // The table holds each number at most once, so this search finds one suffix or none.
        for (const auto& [number, suffix] : table)
            if (number == type)
                expected = suffix;
        EXPECT_EQ(productTypeSuffix(type), expected) << "product type " << type;
    }
    EXPECT_EQ(productTypeSuffix(0xABCDEF01), L"");
}

// One architecture row: the platform and major version that decide whether naming applies, the
// native architecture, and the expected name.
struct ArchitectureCase {
    std::uint32_t platformId;
    std::uint32_t major;
    std::uint16_t nativeArchitecture;
    const wchar_t* name;
};

class ArchitectureNameTest : public ::testing::TestWithParam<ArchitectureCase> {};

TEST_P(ArchitectureNameTest, NamesTheNativeArchitecture)
{
    OSVersionRecord record;
    record.platformId = GetParam().platformId;
    record.majorVersion = GetParam().major;
    record.nativeArchitecture = GetParam().nativeArchitecture;
    // The process architecture is x86 in every case, so the x64 rows can pass only if the name is
    // taken from the native field.
    record.processArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    EXPECT_EQ(processorArchitectureName(record), GetParam().name);
}

// On Windows only majors 6 and 10 are named, and only the x64 and x86 architectures get a name;
// Itanium, unknown and major 5 all give Unknown. Non-Windows records are named from the
// architecture alone, whatever the major number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchitectureNameTest,
    ::testing::Values(ArchitectureCase{kNT, 6, kX64, L"x64"}, ArchitectureCase{kNT, 10, kX86, L"x86"},
                      ArchitectureCase{kNT, 6, kIA64, L"Unknown"},
                      ArchitectureCase{kNT, 10, PROCESSOR_ARCHITECTURE_UNKNOWN, L"Unknown"},
                      ArchitectureCase{kNT, 5, kX64, L"Unknown"}, ArchitectureCase{kNT, 5, kX86, L"Unknown"},
                      // A kernel's version number is not a Windows version.
                      ArchitectureCase{kPlatformNonWindows, 5, kX64, L"x64"},
                      ArchitectureCase{kPlatformNonWindows, 3, kX86, L"x86"},
                      ArchitectureCase{kPlatformNonWindows, 6, PROCESSOR_ARCHITECTURE_UNKNOWN, L"Unknown"}));

// A default record has an empty service pack, which is shown as None. Any text that has been set
// is returned unchanged.
TEST(ServicePackNameTest, EmptyIsNone)
{
    OSVersionRecord record;
    EXPECT_EQ(servicePackName(record), L"None");
    record.servicePack = L"Service Pack 3";
    EXPECT_EQ(servicePackName(record), L"Service Pack 3");
}

} // namespace
} // namespace kem::windows::system
