#pragma once

// The blocks of log lines the application writes about its configuration: the settings dump of
// start-up, the block of a setting's change and the banner at the top of a debug log file. Each is
// built here as a list of lines (without line ends) and logged line by line at Information.

#include "foundation/config/ConfigMgr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::configuration_log {

// 60 "=" characters.
std::wstring rule();

// "                       CONFIG SETTINGS" framed by rules, then per entry in key order: name,
// temporary flag, value type and value, each entry closed by a rule.
std::vector<std::wstring> settingsDump(const kem::windows::config::ConfigMgr::Entries& entries);

// The change block: rule, "                    CONFIGURATION CHANGE", rule, "key : value", rule.
std::vector<std::wstring> changeBlock(const std::wstring& key, const kem::windows::config::ConfigValue& value);

// What the banner of a debug log file tells.
struct BannerFacts {
    std::wstring osName;
    std::wstring processorArchitecture;
    std::wstring servicePack;
    std::uint32_t buildNumber = 0; // 0 when the OS record could not be read
    int screenWidth = 0;
    int screenHeight = 0;
    int dpiX = 0;
    int dpiY = 0;
    int scaleX = 0;
    int scaleY = 0;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    bool adminMode = false;
    bool debugMode = false;
    std::uint32_t driverVersionHigh = 0;
    std::uint32_t driverVersionLow = 0;
    std::uint32_t libraryVersionHigh = 0;
    std::uint32_t libraryVersionLow = 0;
};

// A version pair of 32-bit words as "%d.%d.%d.%d".
std::wstring versionText(std::uint32_t high, std::uint32_t low);

std::vector<std::wstring> banner(const BannerFacts& facts);

// Logs each line at Information under the context.
void logLines(std::string_view context, const std::vector<std::wstring>& lines);

} // namespace ormid::configuration_log
