#pragma once

// The Configurator's declared settings: the nine application keys with their defaults (registered
// at static initialisation in the declared-key table, in id order), the place in the registry
// where the settings live, and the reading of the firmware minimums, which hold the bit pattern of
// a single-precision float in an int.
//
// UI thread only, like the settings store itself.

#include "foundation/config/ConfigDefault.h"
#include "foundation/config/ConfigMgr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ormid::configurator_keys {

// Below HKEY_CURRENT_USER.
inline constexpr wchar_t kSettingsRoot[] = L"Software\\Ormid\\Configurator\\Config";
// The application profile's registry key (where the log filter dialog keeps its position).
inline constexpr wchar_t kProfileRegistryKey[] = L"Local AppWizard-Generated Applications";

inline constexpr wchar_t kDebugLogging[] = L"Debug.Logging";
inline constexpr wchar_t kDebugLogLocation[] = L"Debug.LogLocation";
inline constexpr wchar_t kDebugLogFilter[] = L"Debug.LogFilter";
inline constexpr wchar_t kVexaMinFWRev[] = L"Vexa.MinFWRev";
inline constexpr wchar_t kVexaAutomaticPolling[] = L"Vexa.AutomaticPolling";
inline constexpr wchar_t kUOM[] = L"UOM";
inline constexpr wchar_t kConfigHash[] = L"ConfigHash";
inline constexpr wchar_t kZQMinFWRev[] = L"ZQ.MinFWRev";
inline constexpr wchar_t kZQVirtualZQ[] = L"ZQ.VirtualZQ";

// The default log folder, expanded when the log is opened.
inline constexpr wchar_t kTempFolder[] = L"%TEMP%";
// The default hardware-table key of the simulated transmitter: a ZQ300 with three Alkaline cells.
inline constexpr int kDefaultVirtualZQ = 31030;
// The firmware minimums' defaults as floats (the stored ints are their bit patterns).
inline constexpr float kDefaultVexaMinFWRev = 0.0021f;
inline constexpr float kDefaultZQMinFWRev = 0.0025f;

// The nine declarations, in id order.
std::vector<const kem::windows::config::ConfigDefault*> applicationKeys();

// The int holding a float's bit pattern, and back.
std::int32_t floatBits(float value);
float floatFromBits(std::int32_t bits);

// A firmware minimum as it is compared: rounded to five decimals in single precision,
// floor(v x 100000 + 0.5) / 10 / 10000.
float roundFirmwareMinimum(float minimum);

// The rounded minimum stored under a firmware key; the key's default when it is absent or holds
// another type.
float firmwareMinimum(const kem::windows::config::ConfigMgr& settings, const std::wstring& key);

// A bool or int setting; `fallback` when the key is absent or holds another type (never throws).
bool readBool(const kem::windows::config::ConfigMgr& settings, const std::wstring& key, bool fallback);
int readInt(const kem::windows::config::ConfigMgr& settings, const std::wstring& key, int fallback);
std::wstring readString(const kem::windows::config::ConfigMgr& settings, const std::wstring& key,
                        const std::wstring& fallback);

// Loads the settings stored under kSettingsRoot and completes them: temporary keys back at their
// defaults, in debug mode the log file wanted (and its folder %TEMP% when none is set), every
// declared key that is still missing at its default. Raises no change notices of its own.
void loadConfiguration(kem::windows::config::ConfigMgr& settings, bool debugMode);
// The settings as they are kept at exit: in debug mode automatic polling is stored as on; every key
// that is not temporary is written. The store's result.
[[nodiscard]] std::uint32_t saveConfiguration(kem::windows::config::ConfigMgr& settings, bool debugMode);

// Turns automatic polling off for its lifetime when it is on, and back on at its end (a modal dialog
// that talks to the radio runs without polls in between).
class AutomaticPollingPause {
public:
    explicit AutomaticPollingPause(kem::windows::config::ConfigMgr& settings);
    ~AutomaticPollingPause();
    AutomaticPollingPause(const AutomaticPollingPause&) = delete;
    AutomaticPollingPause& operator=(const AutomaticPollingPause&) = delete;

private:
    kem::windows::config::ConfigMgr& _settings;
    bool _wasOn;
};

} // namespace ormid::configurator_keys
