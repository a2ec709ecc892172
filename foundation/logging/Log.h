#pragma once

// The log calls: every function logs with its own qualified name as the context.
//
//     logMessage("kem::windows::logging::LogFileListener::open", LogVerbosity::Information,
//                L"Log file opened");

#include "foundation/logging/LogVerbosity.h"
#include "platform/text/Format.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

namespace kem::windows::logging {

class LogBeacon;
// The beacon in use; null means logging is off (LogBeacon.h).
extern std::atomic<LogBeacon*> activeLogBeacon;

// Formats and posts one line; nothing at all when logging is off. A format that does not fit its
// arguments drops the line.
void logMessageV(std::wstring_view format, std::span<const ormid::platform::text::FormatArg> args,
                 const LogVerbosity& verbosity, std::string_view context);

template <typename... Args>
void logMessage(std::string_view context, const LogVerbosity& verbosity, const wchar_t* format, const Args&... args)
{
    if (!activeLogBeacon.load(std::memory_order_relaxed))
        return;
    const std::array<ormid::platform::text::FormatArg, sizeof...(Args)> packed{
        ormid::platform::text::FormatArg(args)...};
    logMessageV(format ? std::wstring_view(format) : std::wstring_view(), packed, verbosity, context);
}

// Logs the system's text for an error number at Error, as the message itself (not as a format),
// without its line break; nothing when the number has no text.
void logSystemError(const std::uint32_t& error, std::string_view context);

// Sends every failed soft check (platform/kernel/SoftCheck.h) to the log at Error, or to standard
// error while logging is off. The programs call it as they start.
void logFailedChecks();

} // namespace kem::windows::logging
