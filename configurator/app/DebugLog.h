#pragma once

// The debug log file of the Configurator: "Ormid-Configurator_DEBUG-<YYYYmmdd_HHMMSS>.log" in the
// folder of "Debug.LogLocation" (%TEMP% when the setting is absent or empty; "%TEMP%" written in any
// case is expanded, any other text is used as it stands).
//
// openDebugLog results: ERROR_SUCCESS the file is open, attached to the log beacon and carries the
// banner; ERROR_PATH_NOT_FOUND the folder does not exist; ERROR_ACCESS_DENIED the folder, or an
// existing file of that name, is not writable; otherwise the log file listener's own result
// (nothing attached then). The file's verbosity mask is 0xFFFF in debug mode, else
// "Debug.LogFilter" (0xFFFF when absent).
//
// UI thread only. The file system checks and the facts of the banner are given, so that tests can
// replace them.

#include "configurator/app/ConfigurationLog.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/LogFileListener.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace ormid::debug_log {

inline constexpr wchar_t kNamePrefix[] = L"Ormid-Configurator_DEBUG-";

// What opening the log asks of the outside world.
struct LogEnvironment {
    std::function<bool(const std::wstring& path)> exists;
    std::function<bool(const std::wstring& path)> writable;
    std::function<std::tm()> localTime;
    std::function<configuration_log::BannerFacts()> bannerFacts;
};

// The real file system, the local clock and the facts of this process and display.
LogEnvironment systemEnvironment();
configuration_log::BannerFacts gatherBannerFacts();

// The folder the file goes to, expanded as described above.
std::wstring logFolder(const kem::windows::config::ConfigMgr& settings);
// The file's name without ".log".
std::wstring logBaseName(const std::tm& localTime);
std::uint16_t fileMask(const kem::windows::config::ConfigMgr& settings, bool debugMode);

[[nodiscard]] std::uint32_t openDebugLog(kem::windows::logging::LogFileListener& file,
                                         const kem::windows::config::ConfigMgr& settings, bool debugMode,
                                         const LogEnvironment& environment);

} // namespace ormid::debug_log
