/*
 * Turns log calls into records posted to the active LogBeacon. Each function reads activeLogBeacon
 * once and keeps that pointer, so a null pointer ends the call before any formatting or text
 * lookup is done.
 */
#include "foundation/logging/Log.h"

#include "foundation/logging/LogBeacon.h"

#include "platform/kernel/SoftCheck.h"
#include "platform/text/CodePage.h"
#include "platform/text/ErrorText.h"

#include <iostream>

namespace kem::windows::logging {

void logMessageV(std::wstring_view format, std::span<const ormid::platform::text::FormatArg> args,
                 const LogVerbosity& verbosity, std::string_view context)
{
    LogBeacon* beacon = activeLogBeacon.load();
    if (!beacon)
        return;
    const auto text = ormid::platform::text::formatWide(format, args);
    if (!text)
        return;
    beacon->post(verbosity, *text, context);
}

void logSystemError(const std::uint32_t& error, std::string_view context)
{
    LogBeacon* beacon = activeLogBeacon.load();
    if (!beacon)
        return;
    std::wstring text = ormid::platform::text::errorText(error);
    if (text.empty())
        return;
    // Only trailing CR and LF are removed, in any order. For example, "text\r\n" is posted as
    // "text", and line breaks inside the text are kept.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    beacon->post(LogVerbosity::Error, text, context);
}

void logFailedChecks()
{
    // The reporter before is the default one, which this one takes over.
    (void)ormid::platform::kernel::setCheckReporter([](const std::string& line) {
        // The beacon is read at each report rather than when the reporter is installed. A check
        // that fails before a beacon exists, or after one has cleared itself, therefore goes to
        // standard error.
        LogBeacon* beacon = activeLogBeacon.load();
        if (!beacon) {
            std::cerr << line << std::endl;
            return;
        }
        beacon->post(LogVerbosity::Error, ormid::platform::text::ansiToWide(line), "platform::kernel::softCheck");
    });
}

} // namespace kem::windows::logging
