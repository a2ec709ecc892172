#pragma once

// The radio link's settings: keys with the program's prefix, reads that tolerate a value of the
// wrong type (logged and ignored, never thrown into the UI thread), and the ranges the link accepts.

#include "foundation/config/ConfigMgr.h"

#include <boost/signals2.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ormid::link_settings {

using ConfigValue = kem::windows::config::ConfigValue;

// The key as the program stores it: "Vexa.PollingTime" or "Application.Vexa.PollingTime".
template <typename Link>
std::wstring key(std::wstring_view name)
{
    return std::wstring(Link::kSettingsPrefix) + std::wstring(name);
}

// The value of a change notice as an int or a bool; nothing (logged) for a value of another type.
std::optional<int> intOf(std::string_view context, const std::wstring& key, const ConfigValue& value);
std::optional<bool> boolOf(std::string_view context, const std::wstring& key, const ConfigValue& value);

// The stored value; nothing when the key is absent or holds another type (logged).
std::optional<int> readInt(std::string_view context, const std::wstring& key);
std::optional<bool> readBool(std::string_view context, const std::wstring& key);

// Time-outs between 100 ms and 10 minutes; a polling period of at least 1 second (and small enough
// for its period in milliseconds to fit a timer).
int clampTimeout(int milliseconds);
int clampPollingTime(int seconds);

using ChangeSlot = void(const std::wstring&, const ConfigValue&);
boost::signals2::connection subscribe(const std::function<ChangeSlot>& slot);

} // namespace ormid::link_settings
