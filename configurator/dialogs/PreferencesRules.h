#pragma once

// The decisions of the Preferences pages apart from their widgets: when the Debug page holds
// changes, and which settings its Apply stores in which order. Pure functions; callable from any
// thread.

#include "foundation/config/ConfigValue.h"

#include <string>
#include <utility>
#include <vector>

namespace ormid::configurator_dialogs {

inline constexpr wchar_t kLoggingKey[] = L"Debug.Logging";
inline constexpr wchar_t kLogLocationKey[] = L"Debug.LogLocation";
inline constexpr wchar_t kLogFilterKey[] = L"Debug.LogFilter";
inline constexpr wchar_t kConfigHashKey[] = L"ConfigHash";

// The local log file's three settings.
struct LogSettings {
    bool logging = false;
    std::wstring location;
    int filter = 0xFFFF;

    bool operator==(const LogSettings&) const = default;
};

using SettingChange = std::pair<std::wstring, kem::windows::config::ConfigValue>;

// Whether the Debug page holds changes: the logging choice differs from whether the log file is open
// now, or the location or the filter differs from the stored one.
bool logSettingsModified(const LogSettings& chosen, bool logFileOpen, const LogSettings& stored);

// The settings Apply stores, in order, to go from `stored` to `chosen`: only the values that differ.
// A log switched off is switched off first; a log switched on is switched on last; a log that stays
// on while its folder changes is switched off first and on again last, so that the application
// closes the old file before the change and opens one in the new folder after it.
std::vector<SettingChange> logSettingChanges(const LogSettings& stored, const LogSettings& chosen);

} // namespace ormid::configurator_dialogs
