#pragma once

// The values of the settings store's crash tests, shared by the tests and by the writer they kill
// (RegistryWriterMain.cpp).
// - Values: round r writes every value again, in order, each in its own transaction: value k holds
//   the round's number and a pattern of that round, long enough to span several pages of the
//   database file, so a value written in part would show.
// - Saves: round r sets every one of the settings to r and saves them as the program does at exit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ormid::testing::crash {

inline constexpr int kValues = 8;
inline constexpr std::size_t kValueSize = 24 * 1024;
// The key below the hive's top that holds the values.
inline const std::vector<std::wstring> kKeyPath{L"Software", L"Ormid", L"CrashTest"};

inline std::wstring valueName(int value) { return L"Value" + std::to_wstring(value); }

// The settings of the saves: kSettings of them in sub-keys of 100 each, as "Group12.Setting1234".
inline constexpr int kSettings = 6000;
inline constexpr int kSettingsPerGroup = 100;
inline constexpr wchar_t kSettingsRoot[] = L"Software\\Ormid\\CrashTest\\Config";

inline std::wstring groupName(int setting) { return L"Group" + std::to_wstring(setting / kSettingsPerGroup); }
inline std::wstring settingName(int setting) { return L"Setting" + std::to_wstring(setting); }
inline std::wstring settingKey(int setting) { return groupName(setting) + L"." + settingName(setting); }

inline std::uint8_t patternByte(std::uint64_t round, int value, std::size_t at)
{
    return static_cast<std::uint8_t>((round * 131 + static_cast<std::uint64_t>(value) * 17 + at * 7) % 251);
}

// The bytes of value `value` in round `round`: the round in 8 bytes (little endian), then the pattern.
inline std::vector<std::uint8_t> valueData(std::uint64_t round, int value)
{
    std::vector<std::uint8_t> data(kValueSize);
    for (std::size_t i = 0; i < 8; ++i)
        data[i] = static_cast<std::uint8_t>(round >> (8 * i));
    for (std::size_t at = 8; at < data.size(); ++at)
        data[at] = patternByte(round, value, at);
    return data;
}

// The round whose value this is, or nothing when the bytes are no whole value of any round.
inline std::optional<std::uint64_t> roundOf(const std::vector<std::uint8_t>& data, int value)
{
    if (data.size() != kValueSize)
        return std::nullopt;
    std::uint64_t round = 0;
    for (std::size_t i = 0; i < 8; ++i)
        round |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    for (std::size_t at = 8; at < data.size(); ++at)
        if (data[at] != patternByte(round, value, at))
            return std::nullopt;
    return round;
}

} // namespace ormid::testing::crash
