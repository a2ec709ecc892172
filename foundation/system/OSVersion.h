#pragma once

// A description of the running operating system, read once per process: product name with
// edition, service pack, processor architecture and version numbers.
//
// The name rules of the Windows versions are pure functions over an OSVersionRecord. On this
// platform the live record describes the running system instead: its platform id is
// kPlatformNonWindows (so it never goes through the Windows tables), its name is the
// distribution's, its major, minor and build numbers are those of the kernel release
// ("6.1.0-18-amd64" is 6.1, build 0), and its processor architecture is
// PROCESSOR_ARCHITECTURE_AMD64 (9) for every 64-bit machine (x86_64 and aarch64), since the
// system's report only tells 64-bit from 32-bit systems.

#include "platform/system/OsFacts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kem::windows::system {

// Platform ids.
inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;
// Our own id for a system that is not Windows.
inline constexpr std::uint32_t kPlatformNonWindows = 0x100;

// Product types.
inline constexpr std::uint8_t VER_NT_WORKSTATION = 1;
inline constexpr std::uint8_t VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr std::uint8_t VER_NT_SERVER = 3;

// Suite mask bits.
inline constexpr std::uint16_t VER_SUITE_ENTERPRISE = 0x0002;
inline constexpr std::uint16_t VER_SUITE_EMBEDDEDNT = 0x0040;
inline constexpr std::uint16_t VER_SUITE_DATACENTER = 0x0080;
inline constexpr std::uint16_t VER_SUITE_PERSONAL = 0x0200;
inline constexpr std::uint16_t VER_SUITE_BLADE = 0x0400;
inline constexpr std::uint16_t VER_SUITE_STORAGE_SERVER = 0x2000;
inline constexpr std::uint16_t VER_SUITE_COMPUTE_SERVER = 0x4000;
inline constexpr std::uint16_t VER_SUITE_WH_SERVER = 0x8000;

// Processor architectures.
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

// The OS record, with the few further inputs that the Windows name rules ask of the system.
struct OSVersionRecord {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0;
    std::wstring servicePack; // up to 128 characters
    std::uint16_t servicePackMajor = 0;
    std::uint16_t servicePackMinor = 0;
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0;
    // The machine's own architecture (native system information): the one reported.
    std::uint16_t nativeArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    // The architecture the process sees (system information): picks the editions of version 5.
    std::uint16_t processArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    // Non-zero on Windows Server 2003 R2 (the SM_SERVERR2 system metric).
    int serverR2 = 0;
    // The product type of the product-information query for (major, minor, 0, 0); nothing when the
    // query is missing or fails.
    std::optional<std::uint32_t> productInfoType;
    // The name of a system that is not Windows (platform id kPlatformNonWindows).
    std::wstring systemName;
};

// Fills the process's OS record once; true when it is valid. A failed call leaves it invalid and
// the next call tries again. Callable from any thread.
bool initOSVersion();
// A copy of the process's OS record; read it after initOSVersion returned true.
OSVersionRecord osVersion();

// The product name; empty when the record is not valid.
std::wstring getOSName();
// The service-pack text, "None" when it is empty; empty when the record is not valid.
std::wstring getServicePack();
// "x64", "x86" or "Unknown"; empty when the record is not valid.
std::wstring getProcessorArchitecture();

// What the programs report of the system (their log banners and system reports): name, processor
// architecture, service pack and build number, 0 when the version could not be read. Reads the
// record first (initOSVersion).
struct OSDescription {
    std::wstring name;
    std::wstring processorArchitecture;
    std::wstring servicePack;
    int buildNumber = 0;
};
OSDescription describeOS();

// --- Rules over a given record ---

// The product name: the system's own name for a non-Windows record, else the Windows name.
std::wstring osName(const OSVersionRecord& record);
// The Windows product name with its edition (platform ids 0 to 2).
std::wstring windowsProductName(const OSVersionRecord& record);
// The suffix that a product type adds to the names of versions 6 and 10; empty for other types.
std::wstring productTypeSuffix(std::uint32_t productType);
// "x64" (9) or "x86" (0) from the native architecture, else "Unknown"; on Windows only for
// version 6 and later.
std::wstring processorArchitectureName(const OSVersionRecord& record);
// The service-pack text, "None" when it is empty.
std::wstring servicePackName(const OSVersionRecord& record);

// --- Finding the real Windows version ---
// From version 6.2 on, the system reports 6.2 to programs that do not declare later versions; the
// real numbers come from the registry's version values or, failing that, from the output of the
// command interpreter's "ver".

// The version values under HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows NT\CurrentVersion";
// nothing for a value that could not be read (all of them when the key could not be opened).
struct RegistryVersionValues {
    std::optional<std::wstring> currentVersion;             // "CurrentVersion", such as "6.3"
    std::optional<std::wstring> currentBuildNumber;         // "CurrentBuildNumber", such as "9600"
    std::optional<std::uint32_t> currentMajorVersionNumber; // "CurrentMajorVersionNumber"
    std::optional<std::uint32_t> currentMinorVersionNumber; // "CurrentMinorVersionNumber"
};

// Replaces the record's major, minor and build numbers from the registry values; for version 6.3
// the two 32-bit numbers give major and minor. False, with the record unchanged, when a value
// needed is missing or is not a number.
[[nodiscard]] bool applyRegistryVersion(OSVersionRecord& record, const RegistryVersionValues& values);

struct VersionNumbers {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};
// The version in the output of "ver" ("Microsoft Windows [Version 6.3.9600]" is 6.3.9600):
// nothing unless the bracket holds exactly three non-empty parts.
std::optional<VersionNumbers> parseVerOutput(std::string_view output);

// The steps after the system's version query: a version below 6.2 stays as it is; otherwise the
// registry values, else the "ver" output (asked only when needed) replace the numbers. False when
// neither tells the version.
[[nodiscard]] bool refineWindowsVersion(OSVersionRecord& record, const RegistryVersionValues& registry,
                                        const std::function<std::optional<std::string>()>& verOutput);

// --- This platform ---

// The OS record of the system the facts describe.
OSVersionRecord recordForSystem(const ormid::platform::system::OsFacts& facts);
// The architecture number of a machine name: 9 for x86_64 and aarch64, 0 for the 32-bit x86
// names, else PROCESSOR_ARCHITECTURE_UNKNOWN.
std::uint16_t architectureOfMachine(std::wstring_view machine);

} // namespace kem::windows::system
