/*
 * Declares the nine application settings with their default texts, and reads and writes them
 * through the settings store. Reads go through valueOf, which yields a value only when the key
 * exists with the asked type, so every typed read falls back instead of throwing.
 * loadConfiguration fills in the defaults before the reads, and saveConfiguration writes at exit.
 * AutomaticPollingPause flips the polling key for the length of a scope. The firmware minimums are
 * stored as float bit patterns in ints and are rounded before use.
 */
#include "configurator/common/ConfigKeys.h"

#include "zq/ShippedDigests.h"

#include <boost/variant/get.hpp>

#include <bit>
#include <cmath>
#include <optional>

namespace ormid::configurator_keys {

using kem::windows::config::ConfigDefault;
using kem::windows::config::ConfigMgr;

namespace {

// Widens the shipped digest byte by byte into the string default of the hash key.
std::wstring digestDefault()
{
    const std::string digest = kShippedConfigDigest;
    return L"3|" + std::wstring(digest.begin(), digest.end());
}

// Each default text is a kind digit, a bar and the value: the keys read as bools use 0, those read
// as ints 1, and the string keys 3. The last field marks a key temporary, which loadConfiguration
// resets to its default on every load.
const ConfigDefault kLogging{1, kDebugLogging, L"0|0", true};
const ConfigDefault kLogLocation{2, kDebugLogLocation, L"3|%TEMP%", false};
const ConfigDefault kLogFilter{3, kDebugLogFilter, L"1|65535", false};
const ConfigDefault kVexaMinimum{4, kVexaMinFWRev, L"1|990486567", false};
const ConfigDefault kAutomaticPolling{5, kVexaAutomaticPolling, L"0|1", false};
const ConfigDefault kUnitOfMeasure{6, kUOM, L"1|1", true};
const ConfigDefault kHash{7, kConfigHash, digestDefault(), false};
const ConfigDefault kZQMinimum{8, kZQMinFWRev, L"1|992204554", false};
const ConfigDefault kVirtualZQ{9, kZQVirtualZQ, L"1|31030", false};

// A copy of the key's value when it is held with type T; nothing otherwise.
template <typename T>
std::optional<T> valueOf(const ConfigMgr& settings, const std::wstring& key)
{
    const auto entry = settings.entry(key);
    if (!entry)
        return std::nullopt;
    // The pointer form of boost::get returns null on a type mismatch instead of throwing.
    const T* value = boost::get<T>(&entry->value);
    return value ? std::optional<T>(*value) : std::nullopt;
}

} // namespace

std::vector<const ConfigDefault*> applicationKeys()
{
    // Pointers to this file's statics, which live for the whole run.
    return {&kLogging,       &kLogLocation, &kLogFilter, &kVexaMinimum, &kAutomaticPolling,
            &kUnitOfMeasure, &kHash,        &kZQMinimum, &kVirtualZQ};
}

std::int32_t floatBits(float value) { return std::bit_cast<std::int32_t>(value); }

float floatFromBits(std::int32_t bits) { return std::bit_cast<float>(bits); }

// Example: 0.0021 x 100000 + 0.5 floors to 210, then 210 / 10 / 10000 gives 0.0021 again in single
// precision.
float roundFirmwareMinimum(float minimum) { return std::floor(minimum * 100000.0f + 0.5f) / 10.0f / 10000.0f; }

float firmwareMinimum(const ConfigMgr& settings, const std::wstring& key)
{
    // Any key other than the ZQ key takes the Vexa default.
    const float fallback = key == kZQMinFWRev ? kDefaultZQMinFWRev : kDefaultVexaMinFWRev;
    const std::optional<int> bits = valueOf<int>(settings, key);
    // The fallback goes through the same rounding, so stored and default minimums compare alike.
    return roundFirmwareMinimum(bits ? floatFromBits(*bits) : fallback);
}

bool readBool(const ConfigMgr& settings, const std::wstring& key, bool fallback)
{
    return valueOf<bool>(settings, key).value_or(fallback);
}

int readInt(const ConfigMgr& settings, const std::wstring& key, int fallback)
{
    return valueOf<int>(settings, key).value_or(fallback);
}

std::wstring readString(const ConfigMgr& settings, const std::wstring& key, const std::wstring& fallback)
{
    return valueOf<std::wstring>(settings, key).value_or(fallback);
}

void loadConfiguration(ConfigMgr& settings, bool debugMode)
{
    (void)settings.load(kSettingsRoot);
    // Temporary keys go back to their defaults before the debug step, so debug logging, itself
    // temporary, is switched on after its reset and not undone by it.
    for (const ConfigDefault* key : ConfigDefault::table())
        if (key->temporary)
            (void)settings.parseValue(key->key, key->defaultText(), true);
    if (debugMode) {
        settings.set(kDebugLogging, true);
        // A log location that is empty, absent or held with another type reads as empty here and
        // gets %TEMP%.
        if (readString(settings, kDebugLogLocation, L"").empty())
            settings.set(kDebugLogLocation, std::wstring(kTempFolder));
    }
    // Only keys that are still missing are filled here, so loaded values and the debug settings
    // above stay.
    for (const ConfigDefault* key : ConfigDefault::table())
        if (!settings.contains(key->key))
            (void)settings.parseValue(key->key, key->defaultText(), key->temporary);
}

std::uint32_t saveConfiguration(ConfigMgr& settings, bool debugMode)
{
    // In debug mode polling is stored as on, whatever its current value.
    if (debugMode)
        settings.set(kVexaAutomaticPolling, true);
    return settings.save(kSettingsRoot);
}

AutomaticPollingPause::AutomaticPollingPause(ConfigMgr& settings)
    : _settings(settings), _wasOn(readBool(settings, kVexaAutomaticPolling, true))
{
    if (_wasOn)
        _settings.set(kVexaAutomaticPolling, false);
}

AutomaticPollingPause::~AutomaticPollingPause()
{
    // Only a pause that turned polling off turns it back on; one that found it off leaves it as it
    // is.
    if (_wasOn)
        _settings.set(kVexaAutomaticPolling, true);
}

} // namespace ormid::configurator_keys
