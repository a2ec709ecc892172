#pragma once

// What the Vexa program's log file is: its folder, its name with the start time, the verbosities
// it leaves out, and the configuration block logged when it opens.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ormid::vexa {

// The folder of the log file; the listener expands the variable.
inline constexpr wchar_t kLogFolder[] = L"%TEMP%";
inline constexpr wchar_t kLogBaseNamePrefix[] = L"Ormid-Configurator_DEBUG-";

// The file listener's filter: every verbosity except "App Specific 1" to "App Specific 4".
std::uint16_t logFileFilter();

// The start time as "%Y%m%d_%H%M%S".
std::wstring logTimeStamp(const std::tm& localTime);
// The log file's base name (without extension) for a start at this local time.
std::wstring logBaseName(const std::tm& localTime);

struct SystemFacts {
    std::wstring osName;
    std::wstring architecture;
    std::wstring servicePack;
    int buildNumber = 0;        // 0 when the operating system could not be read
    std::wstring driverVersion; // as usbx::versionText gives it
    std::wstring libraryVersion;
};

// The lines of the configuration block, rules included, in the order they are logged.
std::vector<std::wstring> configurationBlock(const SystemFacts& facts);

} // namespace ormid::vexa
