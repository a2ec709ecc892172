/*
 * Turns the protocol's log lines and the link's events into messages through the logging library.
 * logLines sends each wire::LogLine either to the system text of its error or to a message at the
 * verbosity found for its level. logBlock frames lines between 60-character rules. The remaining
 * helpers build fixed messages for receive-queue checks, failed posts and an invalid state. No
 * state is kept between calls.
 */
#include "dongle/link/LinkLog.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Time.h"

namespace ormid::link_log {

using kem::windows::logging::findVerbosity;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::system::formatString;

void logLines(std::string_view context, const wire::LogLines& lines)
{
    for (const wire::LogLine& line : lines) {
        // A system-text line logs only its error's system text, even if it has text of its own. A
        // line whose level matches no verbosity is dropped without any message.
        if (line.systemText) {
            logSystemError(line.systemError, context);
        } else if (const LogVerbosity* verbosity = findVerbosity(static_cast<std::int32_t>(line.level))) {
            logMessage(context, *verbosity, L"%s", line.text);
        }
    }
}

void logBlock(std::string_view context, const LogVerbosity& verbosity, wchar_t rule, std::wstring_view title,
              std::initializer_list<std::wstring> lines)
{
    const std::wstring ruler(60, rule);
    logMessage(context, verbosity, L"%s", ruler);
    logMessage(context, verbosity, L"%s", std::wstring(title));
    logMessage(context, verbosity, L"%s", ruler);
    for (const std::wstring& line : lines)
        logMessage(context, verbosity, L"%s", line);
    logMessage(context, verbosity, L"%s", ruler);
}

std::vector<std::wstring> usbConfigurationLines(std::wstring_view serialNumber)
{
    const std::wstring rule(60, L'-');
    // The five lines are returned rather than logged, so the caller decides where and at what
    // verbosity they go.
    return {rule, L"                     USB CONFIGURATION", rule,
            formatString(L"Serial Number          : %s", std::wstring(serialNumber)), rule};
}

const wchar_t* upperBool(bool value) { return value ? L"TRUE" : L"FALSE"; }

std::wstring utcTimeOfDay(std::int64_t fileTime)
{
    const platform::kernel::SystemTime time = platform::kernel::fileTimeToSystemTime(fileTime);
    // The fields are widened to int for the printf-style format, giving for example
    // "13:05:07.042".
    return formatString(L"%02d:%02d:%02d.%03d", static_cast<int>(time.hour), static_cast<int>(time.minute),
                        static_cast<int>(time.second), static_cast<int>(time.milliseconds));
}

void logRxQueue(std::string_view context, std::uint32_t bytesInQueue, std::uint32_t queueStatus)
{
    // The values 0 and 1 name the two overrun states; any other value is logged as ready.
    const wchar_t* status = queueStatus == 0   ? L"SI_RX_NO_OVERRUN"
                            : queueStatus == 1 ? L"SI_RX_OVERRUN"
                                               : L"SI_RX_READY";
    logBlock(context, LogVerbosity::Debug3, L'-', L"                      RX QUEUE STATUS",
             {formatString(L"Bytes In Queue         : %d", static_cast<int>(bytesInQueue)),
              formatString(L"Queue Status           : %s", status)});
}

void logThreadPostFailure(std::string_view context, std::uint32_t threadId, std::uint32_t error)
{
    logMessage(context, LogVerbosity::Error, L"::PostThreadMessage() failed to thread [0x%X] with result of [%d].",
               threadId, error);
    // A zero error logs only the first line.
    if (error != platform::ERROR_SUCCESS)
        logSystemError(error, context);
}

void logWindowPostFailure(std::string_view context, std::uint32_t error)
{
    logMessage(context, LogVerbosity::Error, L"::PostMessage() failed! Reason [%d].\n", error);
    logSystemError(error, context);
}

void logInvalidState(std::string_view context)
{
    logMessage(context, LogVerbosity::Error, L"Invalid state to complete this operation.");
    // The system text is always that of ERROR_INVALID_THREAD_ID, the same for every caller.
    logSystemError(platform::ERROR_INVALID_THREAD_ID, context);
}

} // namespace ormid::link_log
