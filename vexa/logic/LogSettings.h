#pragma once

// What the Vexa program's log file is: its folder, its name with the start time, the verbosities
// it leaves out, and the configuration block logged when it opens.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vexa {

// The folder of the log file; the listener expands the variable.
inline constexpr wchar_t kLogFolder[] = L"%TEMP%";
inline constexpr wchar_t kLogBaseNamePrefix[] = L"Ormid-Configurator_DEBUG-";

// The file listener's filter: every verbosity except "App Specific 1" to "App Specific 4".
std::uint16_t logFileFilter();

// The start time as "%Y%m%d_%H%M%S".
std::wstring logTimeStamp(const std::tm& localTime);
// The log file's base name (without extension) for a start at this local time.
std::wstring logBaseName(const std::tm& localTime);

// A USB library or driver version: the high and low 16 bits of the most significant word, then of
// the least significant word, as "%d.%d.%d.%d".
std::wstring usbVersionText(std::uint32_t mostSignificant, std::uint32_t leastSignificant);

struct SystemFacts {
    std::wstring osName;
    std::wstring architecture;
    std::wstring servicePack;
    int buildNumber = 0; // 0 when the operating system could not be read
    std::wstring driverVersion;
    std::wstring libraryVersion;
};

// The lines of the configuration block, rules included, in the order they are logged.
std::vector<std::wstring> configurationBlock(const SystemFacts& facts);

} // namespace vexa
