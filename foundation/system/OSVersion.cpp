/*
 * Keeps one OS version record for the process and turns records into display names. initOSVersion
 * fills the record from the host's OS facts as a non-Windows record; the getters read it under the
 * mutex and return empty text until that has succeeded. Windows records are named from their
 * platform, version numbers, suite bits and product type. refineWindowsVersion replaces a reported
 * version of 6.2 or later with registry values, or else with the parsed output of `ver`.
 */
#include "foundation/system/OSVersion.h"

#include "platform/text/CodePage.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <string>

namespace kem::windows::system {

namespace {

// valid is set only by initOSVersion. The mutex guards both record and valid for every reader.
struct ProcessOSVersion {
    std::mutex mutex;
    OSVersionRecord record;
    bool valid = false;
};

ProcessOSVersion& processOSVersion()
{
    // A function-local static, so it is built on first use and its initialisation is thread-safe.
    static ProcessOSVersion state;
    return state;
}

bool isWorkstation(const OSVersionRecord& record) { return record.productType == VER_NT_WORKSTATION; }
bool hasSuite(const OSVersionRecord& record, std::uint16_t bit) { return (record.suiteMask & bit) != 0; }

// The edition that every name of version 5 ends with.
std::wstring version5Edition(const OSVersionRecord& record)
{
    const bool datacenter = hasSuite(record, VER_SUITE_DATACENTER);
    const bool enterprise = hasSuite(record, VER_SUITE_ENTERPRISE);
    // Itanium records with neither the datacenter nor the enterprise bit get no edition; x64
    // records fall back to Standard.
    switch (record.processArchitecture) {
    case PROCESSOR_ARCHITECTURE_IA64:
        if (datacenter)
            return L" Datacenter Edition for Itanium-based Systems";
        if (enterprise)
            return L" Enterprise Edition for Itanium-based Systems";
        return L"";
    case PROCESSOR_ARCHITECTURE_AMD64:
        if (datacenter)
            return L" Datacenter x64 Edition";
        if (enterprise)
            return L" Enterprise x64 Edition";
        return L" Standard x64 Edition";
    default:
        // Compute server is checked before datacenter, so a record with both bits reads as Compute
        // Cluster Edition.
        if (hasSuite(record, VER_SUITE_COMPUTE_SERVER))
            return L" Compute Cluster Edition";
        if (datacenter)
            return L" Datacenter Edition";
        if (enterprise)
            return L" Enterprise Edition";
        if (hasSuite(record, VER_SUITE_BLADE))
            return L" Web Edition";
        return L" Standard Edition";
    }
}

std::wstring version5Name(const OSVersionRecord& record)
{
    // Only minors 0 to 2 are known; the empty name for the rest makes withEdition drop the edition
    // too.
    switch (record.minorVersion) {
    case 0:
        if (isWorkstation(record))
            return L"Windows 2000 Professional";
        if (hasSuite(record, VER_SUITE_DATACENTER))
            return L"Windows 2000 Datacenter Server";
        if (hasSuite(record, VER_SUITE_ENTERPRISE))
            return L"Windows 2000 Advanced Server";
        return L"Windows 2000 Server";
    case 1: return hasSuite(record, VER_SUITE_PERSONAL) ? L"Windows XP Home Edition" : L"Windows XP Professional";
    case 2:
        if (isWorkstation(record))
            return L"Windows XP Professional x64 Edition";
        if (hasSuite(record, VER_SUITE_WH_SERVER))
            return L"Windows Home Server";
        if (hasSuite(record, VER_SUITE_STORAGE_SERVER))
            return L"Windows Storage Server 2003";
        // Any nonzero serverR2 value selects the R2 name.
        return record.serverR2 != 0 ? L"Windows Server 2003 R2" : L"Windows Server 2003";
    default: return L"";
    }
}

std::wstring version6Name(const OSVersionRecord& record)
{
    const bool workstation = isWorkstation(record);
    switch (record.minorVersion) {
    case 0: return workstation ? L"Windows Vista" : L"Windows Server 2008";
    case 1:
        // The embedded suite bit wins over the workstation test.
        if (hasSuite(record, VER_SUITE_EMBEDDEDNT))
            return L"Windows Embedded";
        return workstation ? L"Windows 7" : L"Windows Server 2008 R2";
    case 2: return workstation ? L"Windows 8" : L"Windows Server 2012";
    case 3: return workstation ? L"Windows 8.1" : L"Windows Server 2012 R2";
    default: return L"";
    }
}

std::wstring version10Name(const OSVersionRecord& record)
{
    // Only 10.0 has a name, so 10.1 gives empty text.
    if (record.minorVersion != 0)
        return L"";
    return isWorkstation(record) ? L"Windows 10" : L"Windows Server 2016";
}

// The name, then its edition; an unknown version has neither.
std::wstring withEdition(std::wstring name, const std::wstring& edition)
{
    // For example, an empty name with " Standard Edition" stays empty rather than becoming an
    // edition alone.
    return name.empty() ? name : name + edition;
}

// The text after leading blanks and one "+" sign, where strtod and atoi begin their number.
std::string_view numberStart(std::string_view text)
{
    // Text that is all blanks gives npos, so everything is removed and the result is empty.
    const std::size_t start = text.find_first_not_of(" \t\r\n\f\v");
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

// The decimal number at the start of `text`, as strtod reads it; nothing when there is none or it
// is not a plausible version (negative, infinite, too large).
std::optional<double> leadingDecimal(std::string_view text)
{
    text = numberStart(text);
    double value = 0;
    // from_chars accepts neither leading blanks nor "+", which is why numberStart removes them
    // first. It stops at the first non-number character, so "6.3abc" reads 6.3. NaN and negative
    // values fail the range test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !(value >= 0 && value < 1e8))
        return std::nullopt;
    return value;
}

// The whole number at the start of `text`, as atoi reads it; nothing when there is none, it is
// negative or it does not fit.
std::optional<std::uint32_t> leadingNumber(std::string_view text)
{
    text = numberStart(text);
    std::uint32_t value = 0;
    // Unsigned from_chars rejects a leading "-" and reports a value above 4294967295 as out of
    // range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::wstring productTypeSuffix(std::uint32_t productType)
{
    switch (productType) {
    case 1: return L" Ultimate Edition";
    case 2: return L" Home Basic Edition";
    case 3: return L" Home Premium Edition";
    case 4: return L" Enterprise Edition";
    case 6: return L" Business Edition";
    case 7: return L" Standard Edition";
    case 8: return L" Datacenter Edition";
    case 9: return L" Small Business Server";
    case 10: return L" Enterprise Edition";
    case 11: return L" Starter Edition";
    case 12: return L" Datacenter Edition (core installation)";
    case 13: return L" Standard Edition (core installation)";
    case 14: return L" Enterprise Edition (core installation)";
    case 15: return L" Enterprise Edition for Itanium-based Systems";
    case 17: return L" Web Server Edition";
    case 18: return L" Cluster Server Edition";
    case 25: return L" Small Business Server Premium Edition";
    case 48: return L" Professional";
    default: return L"";
    }
}

std::wstring windowsProductName(const OSVersionRecord& record)
{
    switch (record.platformId) {
    case VER_PLATFORM_WIN32s: return L"Windows 3.1";
    case VER_PLATFORM_WIN32_WINDOWS:
        switch (record.minorVersion) {
        case 0: return L"Windows 95";
        // For minor 10, only the build number decides between the two names: 2183 or later reads
        // as 98SE.
        case 10: return record.buildNumber >= 2183 ? L"Windows 98SE" : L"Windows 98";
        case 90: return L"Windows Millenium";
        default: return L"";
        }
    case VER_PLATFORM_WIN32_NT: break;
    default: return L"";
    }

    // Computed once, but used only for major versions 6 and 10; version 5 takes its edition from
    // suite bits and architecture.
    const std::wstring productSuffix =
        record.productInfoType ? productTypeSuffix(*record.productInfoType) : std::wstring();
    switch (record.majorVersion) {
    case 3:
        switch (record.minorVersion) {
        case 10: return L"Windows NT 3.1";
        case 50: return L"Windows NT 3.5";
        case 51: return L"Windows NT 3.51";
        // Any other minor under major 3 reads as the plain "Windows NT".
        default: return L"Windows NT";
        }
    case 4: return L"Windows NT 4.0";
    case 5: return withEdition(version5Name(record), version5Edition(record));
    case 6: return withEdition(version6Name(record), productSuffix);
    case 10: return withEdition(version10Name(record), productSuffix);
    default: return L"";
    }
}

std::wstring osName(const OSVersionRecord& record)
{
    // A non-Windows record shows the system name built by recordForSystem, not a Windows product
    // name.
    return record.platformId == kPlatformNonWindows ? record.systemName : windowsProductName(record);
}

std::wstring processorArchitectureName(const OSVersionRecord& record)
{
    // Before version 6 the system's report does not name the architecture; the rule is Windows'
    // own, so a kernel's version number does not take part in it.
    if (record.platformId != kPlatformNonWindows && record.majorVersion < 6)
        return L"Unknown";
    // architectureOfMachine also maps ARM machines to the AMD64 code, so they are shown as "x64".
    switch (record.nativeArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return L"x64";
    case PROCESSOR_ARCHITECTURE_INTEL: return L"x86";
    default: return L"Unknown";
    }
}

std::wstring servicePackName(const OSVersionRecord& record)
{
    // An empty service pack reads "None"; the getter still returns empty while the record is not
    // valid.
    return record.servicePack.empty() ? L"None" : record.servicePack;
}

bool applyRegistryVersion(OSVersionRecord& record, const RegistryVersionValues& values)
{
    // Both text values are required; without them the record is left untouched.
    if (!values.currentVersion || !values.currentBuildNumber)
        return false;
    const auto version = leadingDecimal(ormid::platform::text::wideToAnsi(*values.currentVersion));
    const auto build = leadingNumber(ormid::platform::text::wideToAnsi(*values.currentBuildNumber));
    if (!version || !build)
        return false;
    // Tenths of the version ("6.3" is 63); the small allowance keeps a decimal such as 6.3 from
    // truncating to 62 through its binary rounding.
    const auto tenths = static_cast<std::uint32_t>(std::floor(*version * 10.0 + 1e-6));
    // For example, "6.1" gives tenths 61, so major 6 and minor 1; "10.0" gives tenths 100, so
    // major 10 and minor 0.
    std::uint32_t major = tenths / 10;
    std::uint32_t minor = tenths % 10;
    if (major == 6 && minor == 3) {
        // From version 10 on, "CurrentVersion" stays "6.3"; the numbers say the real version.
        if (!values.currentMajorVersionNumber || !values.currentMinorVersionNumber)
            return false;
        // The numeric values replace both parts, so "6.3" with numbers 10 and 0 becomes version
        // 10.0.
        major = *values.currentMajorVersionNumber;
        minor = *values.currentMinorVersionNumber;
    }
    // The record changes only after every value has parsed, so a false return leaves it as it was.
    record.majorVersion = major;
    record.minorVersion = minor;
    record.buildNumber = *build;
    return true;
}

std::optional<VersionNumbers> parseVerOutput(std::string_view output)
{
    // "\r\nMicrosoft Windows [Version 6.3.9600]\r\n": before the first "]", after the first "[",
    // after the first blank.
    std::string_view text = output.substr(0, output.find(']'));
    // Tracing "\r\nMicrosoft Windows [Version 6.3.9600]\r\n": the cut before "]", then after "[",
    // then after the blank, leaves "6.3.9600".
    if (const std::size_t open = text.find('['); open != std::string_view::npos)
        text.remove_prefix(open + 1);
    if (const std::size_t blank = text.find(' '); blank != std::string_view::npos)
        text.remove_prefix(blank + 1);

    std::uint32_t numbers[3] = {};
    std::size_t count = 0;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // An empty part such as the one in "6..1" fails, and so does a fourth part. A part with no
        // leading digits reads as 0.
        if (part.empty() || count == 3)
            return std::nullopt;
        numbers[count++] = leadingNumber(part).value_or(0);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    // Two parts, as in "6.3", are not enough.
    if (count != 3)
        return std::nullopt;
    return VersionNumbers{numbers[0], numbers[1], numbers[2]};
}

bool refineWindowsVersion(OSVersionRecord& record, const RegistryVersionValues& registry,
                          const std::function<std::optional<std::string>()>& verOutput)
{
    // Records below 6.2, and any other major such as 10, are returned unchanged with success.
    if (!(record.majorVersion == 6 && record.minorVersion >= 2))
        return true;
    // The registry is tried first; `ver` is run only when the registry values are missing or do
    // not parse.
    if (applyRegistryVersion(record, registry))
        return true;
    // With no callback, no output or no parse, the result is false and the record keeps its
    // reported version.
    const auto output = verOutput ? verOutput() : std::nullopt;
    const auto numbers = output ? parseVerOutput(*output) : std::nullopt;
    if (!numbers)
        return false;
    record.majorVersion = numbers->major;
    record.minorVersion = numbers->minor;
    record.buildNumber = numbers->build;
    return true;
}

std::uint16_t architectureOfMachine(std::wstring_view machine)
{
    // Unmatched machine names give the unknown code, which processorArchitectureName shows as
    // "Unknown".
    if (machine == L"x86_64" || machine == L"amd64" || machine == L"aarch64" || machine == L"arm64")
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == L"i386" || machine == L"i486" || machine == L"i586" || machine == L"i686" || machine == L"x86")
        return PROCESSOR_ARCHITECTURE_INTEL;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

OSVersionRecord recordForSystem(const ormid::platform::system::OsFacts& facts)
{
    OSVersionRecord record;
    record.platformId = kPlatformNonWindows;
    // The version numbers are the kernel's, not those of a distribution.
    const auto kernel = ormid::platform::system::parseKernelRelease(facts.kernelRelease);
    record.majorVersion = kernel.major;
    record.minorVersion = kernel.minor;
    record.buildNumber = kernel.patch;
    record.nativeArchitecture = architectureOfMachine(facts.machine);
    record.processArchitecture = record.nativeArchitecture;

    const auto& release = facts.release;
    // The name comes from the first available source: the pretty name, then the name with its
    // version id appended, then the system name, and finally "Linux".
    if (!release.prettyName.empty())
        record.systemName = release.prettyName;
    else if (!release.name.empty())
        record.systemName = release.versionId.empty() ? release.name : release.name + L" " + release.versionId;
    else
        record.systemName = facts.systemName.empty() ? L"Linux" : facts.systemName;
    return record;
}

bool initOSVersion()
{
    auto& state = processOSVersion();
    const std::lock_guard lock(state.mutex);
    // Once valid, later calls return at once without reading the facts again.
    if (state.valid)
        return true;
    const auto facts = ormid::platform::system::readOsFacts();
    // On failure valid stays false, so the getters return empty text and a later call tries again.
    if (!facts)
        return false;
    state.record = recordForSystem(*facts);
    state.valid = true;
    return true;
}

OSVersionRecord osVersion()
{
    auto& state = processOSVersion();
    const std::lock_guard lock(state.mutex);
    // Returns a copy even while not valid, so the caller gets a default record.
    return state.record;
}

std::wstring getOSName()
{
    auto& state = processOSVersion();
    const std::lock_guard lock(state.mutex);
    return state.valid ? osName(state.record) : std::wstring();
}

std::wstring getServicePack()
{
    auto& state = processOSVersion();
    const std::lock_guard lock(state.mutex);
    return state.valid ? servicePackName(state.record) : std::wstring();
}

std::wstring getProcessorArchitecture()
{
    auto& state = processOSVersion();
    const std::lock_guard lock(state.mutex);
    return state.valid ? processorArchitectureName(state.record) : std::wstring();
}

OSDescription describeOS()
{
    // Initialising first lets the getters below see the record. Each getter takes the lock on its
    // own, and the build is 0 when initialisation failed.
    const bool known = initOSVersion();
    return {getOSName(), getProcessorArchitecture(), getServicePack(),
            known ? static_cast<int>(osVersion().buildNumber) : 0};
}

} // namespace kem::windows::system
