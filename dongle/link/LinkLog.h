#pragma once

// Log helpers of the radio link: the protocol's log lines, framed blocks, the failed-post lines, the
// receive-queue block and the block of a dongle's serial-number save.

#include "dongle/ProtocolLog.h"
#include "foundation/logging/LogVerbosity.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::link_log {

using kem::windows::logging::LogVerbosity;

// Each line at its own verbosity; a system-text line as the system's text for its error.
void logLines(std::string_view context, const wire::LogLines& lines);

// A block framed by rules of 60 `rule` characters: the rule, the title, the rule, the lines, the rule.
void logBlock(std::string_view context, const LogVerbosity& verbosity, wchar_t rule, std::wstring_view title,
              std::initializer_list<std::wstring> lines);

// The block both programs log (at Debug3) before a dongle's new serial number is saved: the title
// "USB CONFIGURATION" and the serial number, framed by rules of 60 '-', rules included.
std::vector<std::wstring> usbConfigurationLines(std::wstring_view serialNumber);

// "TRUE" or "FALSE".
const wchar_t* upperBool(bool value);

// A FILETIME as its UTC time of day, "%02d:%02d:%02d.%03d".
std::wstring utcTimeOfDay(std::int64_t fileTime);

// The receive-queue block of a dongle check: bytes waiting and the queue status.
void logRxQueue(std::string_view context, std::uint32_t bytesInQueue, std::uint32_t queueStatus);

// "::PostThreadMessage() failed to thread [0x%X] with result of [%d]." and the system's text of a
// non-zero error.
void logThreadPostFailure(std::string_view context, std::uint32_t threadId, std::uint32_t error);

// "::PostMessage() failed! Reason [%d].\n" and the system's text.
void logWindowPostFailure(std::string_view context, std::uint32_t error);

// "Invalid state to complete this operation." and the system's text of 1444.
void logInvalidState(std::string_view context);

} // namespace ormid::link_log
