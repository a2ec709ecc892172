/*
 * Builds the log file's listener filter, its time-stamped base name and the configuration block
 * written when the log opens. logBaseName joins the fixed prefix to logTimeStamp's text; the
 * filter and the block stand alone.
 */
#include "vexa/logic/LogSettings.h"

#include "foundation/logging/LogVerbosity.h"
#include "foundation/system/FormatString.h"

#include <array>

namespace ormid::vexa {

using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;

std::uint16_t logFileFilter()
{
    // The mask starts with all sixteen bits set and clears the bit of each of the four
    // app-specific verbosities, so every other verbosity passes.
    std::uint32_t mask = 0xFFFF;
    for (const LogVerbosity* left : {&LogVerbosity::AppSpecific1, &LogVerbosity::AppSpecific2,
                                     &LogVerbosity::AppSpecific3, &LogVerbosity::AppSpecific4})
        mask &= ~static_cast<std::uint32_t>(left->value);
    return static_cast<std::uint16_t>(mask);
}

std::wstring logTimeStamp(const std::tm& localTime)
{
    std::array<char, 260> buffer{};
    // strftime returns 0 when the text does not fit, which gives an empty stamp. This format
    // yields fifteen characters: digits and one underscore.
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%Y%m%d_%H%M%S", &localTime);
    // Each byte is widened to a wide character one by one, which suits the digits and underscore
    // this format produces.
    return std::wstring(buffer.data(), buffer.data() + length);
}

std::wstring logBaseName(const std::tm& localTime) { return kLogBaseNamePrefix + logTimeStamp(localTime); }

std::vector<std::wstring> configurationBlock(const SystemFacts& facts)
{
    // Each rule is sixty '=' characters. The block has a title section, an operating-system
    // section and a USBXpress section, each framed by rules.
    const std::wstring rule(60, L'=');
    return {rule,
            L"                       CONFIGURATION",
            rule,
            formatString(L"OS Name                       : %s", facts.osName),
            formatString(L"Processor Architecture        : %s", facts.architecture),
            formatString(L"Service Pack                  : %s", facts.servicePack),
            formatString(L"Build Number                  : %d", facts.buildNumber),
            rule,
            L"USBXpress Info",
            rule,
            formatString(L"Driver version                : %s", facts.driverVersion),
            formatString(L"DLL version                   : %s", facts.libraryVersion),
            rule};
}

} // namespace ormid::vexa
