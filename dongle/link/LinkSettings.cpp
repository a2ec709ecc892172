/*
 * Reads the link's settings from the ConfigMgr singleton and converts the values of change
 * notices. When a value holds another type, it returns nothing and logs an error instead of
 * letting the type error escape. It also clamps timings to the ranges the link accepts, and
 * subscribes callers to change notices.
 */
#include "dongle/link/LinkSettings.h"

#include "foundation/logging/Log.h"

#include <boost/variant/get.hpp>

#include <algorithm>
#include <limits>

namespace ormid::link_settings {

using kem::windows::config::ConfigMgr;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

namespace {

constexpr int kMinTimeout = 100;
constexpr int kMaxTimeout = 10 * 60 * 1000;
constexpr int kMinPollingTime = 1;
// This is 2147483 seconds, so the period of 2147483000 ms still fits a signed 32-bit value.
constexpr int kMaxPollingTime = std::numeric_limits<std::int32_t>::max() / 1000;

void logWrongType(std::string_view context, const std::wstring& key, const wchar_t* type)
{
    logMessage(context, LogVerbosity::Error, L"Setting [%s] does not hold a value of type [%s]; ignored.", key, type);
}

template <typename T>
std::optional<T> valueOf(std::string_view context, const std::wstring& key, const ConfigValue& value,
                         const wchar_t* type)
{
    // The pointer form of boost::get returns null on a type mismatch instead of throwing.
    if (const T* held = boost::get<T>(&value))
        return *held;
    logWrongType(context, key, type);
    return std::nullopt;
}

template <typename T>
std::optional<T> read(std::string_view context, const std::wstring& key, const wchar_t* type)
{
    T value{};
    try {
        // An absent key returns nothing without a log line; only a boost::bad_get raised by the
        // read is logged.
        if (ConfigMgr::instance().get(key, value))
            return value;
    } catch (const boost::bad_get&) {
        logWrongType(context, key, type);
    }
    return std::nullopt;
}

} // namespace

std::optional<int> intOf(std::string_view context, const std::wstring& key, const ConfigValue& value)
{
    return valueOf<int>(context, key, value, L"int");
}

std::optional<bool> boolOf(std::string_view context, const std::wstring& key, const ConfigValue& value)
{
    return valueOf<bool>(context, key, value, L"bool");
}

std::optional<int> readInt(std::string_view context, const std::wstring& key)
{
    return read<int>(context, key, L"int");
}

std::optional<bool> readBool(std::string_view context, const std::wstring& key)
{
    return read<bool>(context, key, L"bool");
}

// For example, 50 becomes 100 and 700000 becomes 600000.
int clampTimeout(int milliseconds) { return std::clamp(milliseconds, kMinTimeout, kMaxTimeout); }

int clampPollingTime(int seconds) { return std::clamp(seconds, kMinPollingTime, kMaxPollingTime); }

boost::signals2::connection subscribe(const std::function<ChangeSlot>& slot)
{
    return ConfigMgr::instance().connect(slot);
}

} // namespace ormid::link_settings
