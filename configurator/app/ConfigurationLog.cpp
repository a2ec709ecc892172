/*
 * Builds the text blocks the application logs about its configuration and hands them to the log
 * one line at a time. Each builder returns a vector of wide strings with no line ends, framed by
 * rule() lines. settingsDump and changeBlock format a variant setting value through one of two
 * visitors, and banner splits packed 32-bit version words into 16-bit halves. Only logLines writes
 * anything; the other functions only build text, so a caller can compose or inspect the lines
 * before logging them.
 */
#include "configurator/app/ConfigurationLog.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"

namespace ormid::configuration_log {

using kem::windows::config::ConfigValue;
using kem::windows::system::formatString;

namespace {

// Upper 16 bits of a packed version word; with lowWord, 0x00020005 splits into 2 and 5.
std::uint16_t highWord(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
std::uint16_t lowWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

// Returns pointers to wide literals, which have static storage and stay valid after the call.
const wchar_t* yesNo(bool value) { return value ? L"Yes" : L"No"; }

// Looks up the type's record by the variant's active index (which()); an index with no record
// gives the "Invalid" line rather than dereferencing null.
std::wstring typeLine(const ConfigValue& value)
{
    const auto* type = kem::windows::config::findConfigValueType(static_cast<int>(value.which()));
    return type ? formatString(L"Value Type   : %s", type->name) : std::wstring(L"Value Type   : Invalid");
}

// One overload per alternative of the value variant, for the start-up dump; a bool prints as 1 or
// 0 and a double with %f's six decimals, so 2.5 prints as 2.500000.
struct DumpValue : boost::static_visitor<std::wstring> {
    std::wstring operator()(bool value) const { return formatString(L"Value        : %d", value ? 1 : 0); }
    std::wstring operator()(int value) const { return formatString(L"Value        : %d", value); }
    std::wstring operator()(double value) const { return formatString(L"Value        : %f", value); }
    std::wstring operator()(const std::wstring& value) const { return formatString(L"Value        : %s", value); }
};

// Formats "key : value" for the change block; a bool prints TRUE or FALSE and a double with five
// decimals, so 2.5 gives "key : 2.50000". The key is held by reference, so the visitor must not
// outlive the key it was made from.
struct ChangeValue : boost::static_visitor<std::wstring> {
    const std::wstring& key;
    explicit ChangeValue(const std::wstring& key) : key(key) {}
    std::wstring operator()(bool value) const { return formatString(L"%s : %s", key, value ? L"TRUE" : L"FALSE"); }
    std::wstring operator()(int value) const { return formatString(L"%s : %d", key, value); }
    std::wstring operator()(double value) const { return formatString(L"%s : %.5f", key, value); }
    std::wstring operator()(const std::wstring& value) const { return formatString(L"%s : %s", key, value); }
};

} // namespace

std::wstring rule() { return std::wstring(60, L'='); }

std::vector<std::wstring> settingsDump(const kem::windows::config::ConfigMgr::Entries& entries)
{
    // Three heading lines, then five lines per entry, so n entries give 3 + 5n lines; an empty set
    // yields only the heading.
    std::vector<std::wstring> lines{rule(), L"                       CONFIG SETTINGS", rule()};
    for (const auto& [key, entry] : entries) {
        lines.push_back(formatString(L"Name         : %s", key));
        lines.push_back(formatString(L"Is Temporary : %s", yesNo(entry.temporary)));
        lines.push_back(typeLine(entry.value));
        lines.push_back(boost::apply_visitor(DumpValue(), entry.value));
        lines.push_back(rule());
    }
    return lines;
}

std::vector<std::wstring> changeBlock(const std::wstring& key, const ConfigValue& value)
{
    // Always five lines: rule, title, rule, the single value line, rule.
    return {rule(), L"                    CONFIGURATION CHANGE", rule(), boost::apply_visitor(ChangeValue(key), value),
            rule()};
}

std::wstring versionText(std::uint32_t high, std::uint32_t low)
{
    return formatString(L"%d.%d.%d.%d", highWord(high), lowWord(high), highWord(low), lowWord(low));
}

std::vector<std::wstring> banner(const BannerFacts& f)
{
    // The application version shows only three fields of the file version and reports the fourth
    // as Build: fileVersionMS 0x00010002 with fileVersionLS 0x00030004 gives "Version : 1.2.3" and
    // "Build : 4". Facts left at their defaults print as 0, No or empty text.
    return {
        rule(),
        L"                       CONFIGURATION",
        rule(),
        L"                         OS Info",
        rule(),
        formatString(L"OS Name                       : %s", f.osName),
        formatString(L"Processor Architecture        : %s", f.processorArchitecture),
        formatString(L"Service Pack                  : %s", f.servicePack),
        formatString(L"Build Number                  : %d", f.buildNumber),
        rule(),
        L"                       Display Info",
        rule(),
        formatString(L"Resolution                    : %d x %d", f.screenWidth, f.screenHeight),
        formatString(L"DPI                           : %d x %d", f.dpiX, f.dpiY),
        formatString(L"Scaling                       : %d x %d", f.scaleX, f.scaleY),
        rule(),
        L"                     Application Info",
        rule(),
        formatString(L"Version                       : %u.%u.%u", highWord(f.fileVersionMS), lowWord(f.fileVersionMS),
                     highWord(f.fileVersionLS)),
        formatString(L"Build                         : %u", lowWord(f.fileVersionLS)),
        formatString(L"Admin                         : %s", yesNo(f.adminMode)),
        formatString(L"Debug                         : %s", yesNo(f.debugMode)),
        rule(),
        L"                      USBXpress Info",
        rule(),
        formatString(L"Driver version                : %s", versionText(f.driverVersionHigh, f.driverVersionLow)),
        formatString(L"DLL version                   : %s", versionText(f.libraryVersionHigh, f.libraryVersionLow)),
        rule(),
    };
}

void logLines(std::string_view context, const std::vector<std::wstring>& lines)
{
    using kem::windows::logging::LogVerbosity;
    // Every line goes out at Information under the same context and is passed as a %s argument, so
    // a "%" inside a setting value is not read as a format directive.
    for (const std::wstring& line : lines)
        kem::windows::logging::logMessage(context, LogVerbosity::Information, L"%s", line);
}

} // namespace ormid::configuration_log
