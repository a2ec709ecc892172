#include "foundation/system/OSVersion.h"

#include <gtest/gtest.h>

namespace kem::windows::system {
namespace {

struct NameCase {
    const char* label;
    std::uint32_t platformId;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    std::uint8_t productType;
    std::uint16_t suiteMask;
    std::uint16_t architecture;  // as the process sees it
    int serverR2;
    std::optional<std::uint32_t> productInfoType;
    const wchar_t* name;
};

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
    EXPECT_EQ(windowsProductName(recordOf(GetParam())), GetParam().name);
    EXPECT_EQ(osName(recordOf(GetParam())), GetParam().name);
}

constexpr std::uint32_t S = VER_PLATFORM_WIN32s;
constexpr std::uint32_t W9X = VER_PLATFORM_WIN32_WINDOWS;
constexpr std::uint32_t NT = VER_PLATFORM_WIN32_NT;
constexpr std::uint8_t WS = VER_NT_WORKSTATION;
constexpr std::uint8_t SRV = VER_NT_SERVER;
constexpr std::uint16_t X86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr std::uint16_t X64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr std::uint16_t IA64 = PROCESSOR_ARCHITECTURE_IA64;
const std::optional<std::uint32_t> none;

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsNameTest,
    ::testing::Values(
        NameCase{"win32s", S, 3, 10, 0, 0, 0, X86, 0, none, L"Windows 3.1"},
        NameCase{"win95", W9X, 4, 0, 950, 0, 0, X86, 0, none, L"Windows 95"},
        NameCase{"win98", W9X, 4, 10, 1998, 0, 0, X86, 0, none, L"Windows 98"},
        NameCase{"win98se", W9X, 4, 10, 2183, 0, 0, X86, 0, none, L"Windows 98SE"},
        NameCase{"winme", W9X, 4, 90, 3000, 0, 0, X86, 0, none, L"Windows Millenium"},
        NameCase{"win9xOther", W9X, 4, 20, 0, 0, 0, X86, 0, none, L""},
        NameCase{"nt31", NT, 3, 10, 528, WS, 0, X86, 0, none, L"Windows NT 3.1"},
        NameCase{"nt35", NT, 3, 50, 807, WS, 0, X86, 0, none, L"Windows NT 3.5"},
        NameCase{"nt351", NT, 3, 51, 1057, WS, 0, X86, 0, none, L"Windows NT 3.51"},
        NameCase{"nt40", NT, 4, 0, 1381, WS, 0, X86, 0, none, L"Windows NT 4.0"},
        NameCase{"w2kPro", NT, 5, 0, 2195, WS, 0, X86, 0, none, L"Windows 2000 Professional Standard Edition"},
        NameCase{"w2kDatacenter", NT, 5, 0, 2195, SRV, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, X86, 0, none,
                 L"Windows 2000 Datacenter Server Datacenter Edition"},
        NameCase{"w2kAdvanced", NT, 5, 0, 2195, SRV, VER_SUITE_ENTERPRISE, X86, 0, none,
                 L"Windows 2000 Advanced Server Enterprise Edition"},
        NameCase{"w2kServer", NT, 5, 0, 2195, SRV, 0, X86, 0, none, L"Windows 2000 Server Standard Edition"},
        NameCase{"xpPro32", NT, 5, 1, 2600, WS, 0, X86, 0, none, L"Windows XP Professional Standard Edition"},
        NameCase{"xpHome", NT, 5, 1, 2600, WS, VER_SUITE_PERSONAL, X86, 0, none, L"Windows XP Home Edition Standard Edition"},
        NameCase{"xpX64", NT, 5, 2, 3790, WS, 0, X64, 0, none,
                 L"Windows XP Professional x64 Edition Standard x64 Edition"},
        NameCase{"homeServer", NT, 5, 2, 3790, SRV, VER_SUITE_WH_SERVER, X86, 0, none,
                 L"Windows Home Server Standard Edition"},
        NameCase{"homeServerBeforeStorage", NT, 5, 2, 3790, SRV, VER_SUITE_STORAGE_SERVER | VER_SUITE_WH_SERVER, X86, 0, none,
                 L"Windows Home Server Standard Edition"},
        NameCase{"storageServerOnly", NT, 5, 2, 3790, SRV, VER_SUITE_STORAGE_SERVER, X86, 0, none,
                 L"Windows Storage Server 2003 Standard Edition"},
        NameCase{"server2003", NT, 5, 2, 3790, SRV, 0, X86, 0, none, L"Windows Server 2003 Standard Edition"},
        NameCase{"server2003R2", NT, 5, 2, 3790, SRV, VER_SUITE_ENTERPRISE, X86, 1, none,
                 L"Windows Server 2003 R2 Enterprise Edition"},
        NameCase{"computeCluster", NT, 5, 2, 3790, SRV, VER_SUITE_COMPUTE_SERVER | VER_SUITE_DATACENTER, X86, 0, none,
                 L"Windows Server 2003 Compute Cluster Edition"},
        NameCase{"web", NT, 5, 2, 3790, SRV, VER_SUITE_BLADE, X86, 0, none, L"Windows Server 2003 Web Edition"},
        NameCase{"x64Datacenter", NT, 5, 2, 3790, SRV, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE, X64, 0, none,
                 L"Windows Server 2003 Datacenter x64 Edition"},
        NameCase{"x64Enterprise", NT, 5, 2, 3790, SRV, VER_SUITE_ENTERPRISE | VER_SUITE_COMPUTE_SERVER, X64, 0, none,
                 L"Windows Server 2003 Enterprise x64 Edition"},
        NameCase{"ia64Datacenter", NT, 5, 2, 3790, SRV, VER_SUITE_DATACENTER, IA64, 0, none,
                 L"Windows Server 2003 Datacenter Edition for Itanium-based Systems"},
        NameCase{"ia64Enterprise", NT, 5, 2, 3790, SRV, VER_SUITE_ENTERPRISE, IA64, 0, none,
                 L"Windows Server 2003 Enterprise Edition for Itanium-based Systems"},
        NameCase{"ia64Plain", NT, 5, 2, 3790, SRV, 0, IA64, 0, none, L"Windows Server 2003"},
        NameCase{"major5Unknown", NT, 5, 3, 0, WS, 0, X86, 0, none, L""},
        NameCase{"vistaUltimate", NT, 6, 0, 6000, WS, 0, X64, 0, 1u, L"Windows Vista Ultimate Edition"},
        NameCase{"server2008", NT, 6, 0, 6001, SRV, 0, X64, 0, 8u, L"Windows Server 2008 Datacenter Edition"},
        NameCase{"embedded", NT, 6, 1, 7601, WS, VER_SUITE_EMBEDDEDNT, X86, 0, 48u, L"Windows Embedded Professional"},
        NameCase{"win7NoProductInfo", NT, 6, 1, 7601, WS, 0, X64, 0, none, L"Windows 7"},
        NameCase{"win7HomePremium", NT, 6, 1, 7601, WS, 0, X64, 0, 3u, L"Windows 7 Home Premium Edition"},
        NameCase{"server2008R2", NT, 6, 1, 7601, SRV, 0, X64, 0, 7u, L"Windows Server 2008 R2 Standard Edition"},
        NameCase{"win8Pro", NT, 6, 2, 9200, WS, 0, X64, 0, 48u, L"Windows 8 Professional"},
        NameCase{"server2012", NT, 6, 2, 9200, SRV, 0, X64, 0, 13u,
                 L"Windows Server 2012 Standard Edition (core installation)"},
        NameCase{"win81UnknownType", NT, 6, 3, 9600, WS, 0, X64, 0, 101u, L"Windows 8.1"},
        NameCase{"server2012R2", NT, 6, 3, 9600, SRV, 0, X64, 0, 0u, L"Windows Server 2012 R2"},
        NameCase{"major6Unknown", NT, 6, 4, 0, WS, 0, X64, 0, 48u, L""},
        NameCase{"win10Pro", NT, 10, 0, 19045, WS, 0, X64, 0, 48u, L"Windows 10 Professional"},
        NameCase{"server2016", NT, 10, 0, 14393, SRV, 0, X64, 0, 7u, L"Windows Server 2016 Standard Edition"},
        NameCase{"major10Minor1", NT, 10, 1, 0, WS, 0, X64, 0, 48u, L""},
        NameCase{"major7", NT, 7, 0, 0, WS, 0, X64, 0, 48u, L""},
        NameCase{"unknownPlatform", 3, 6, 1, 0, WS, 0, X64, 0, 48u, L""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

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
        for (const auto& [number, suffix] : table)
            if (number == type)
                expected = suffix;
        EXPECT_EQ(productTypeSuffix(type), expected) << "product type " << type;
    }
    EXPECT_EQ(productTypeSuffix(0xABCDEF01), L"");
}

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
    record.processArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    EXPECT_EQ(processorArchitectureName(record), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchitectureNameTest,
    ::testing::Values(ArchitectureCase{NT, 6, X64, L"x64"},
                      ArchitectureCase{NT, 10, X86, L"x86"},
                      ArchitectureCase{NT, 6, IA64, L"Unknown"},
                      ArchitectureCase{NT, 10, PROCESSOR_ARCHITECTURE_UNKNOWN, L"Unknown"},
                      ArchitectureCase{NT, 5, X64, L"Unknown"},
                      ArchitectureCase{NT, 5, X86, L"Unknown"},
                      // A kernel's version number is not a Windows version.
                      ArchitectureCase{kPlatformNonWindows, 5, X64, L"x64"},
                      ArchitectureCase{kPlatformNonWindows, 3, X86, L"x86"},
                      ArchitectureCase{kPlatformNonWindows, 6, PROCESSOR_ARCHITECTURE_UNKNOWN, L"Unknown"}));

TEST(ServicePackNameTest, EmptyIsNone)
{
    OSVersionRecord record;
    EXPECT_EQ(servicePackName(record), L"None");
    record.servicePack = L"Service Pack 3";
    EXPECT_EQ(servicePackName(record), L"Service Pack 3");
}

} // namespace
} // namespace kem::windows::system
