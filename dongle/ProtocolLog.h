#pragma once

// Log lines produced by the protocol functions. They do not log themselves: the caller (the
// messaging thread) hands each line to the logger with its own context, in order.

#include <cstdint>
#include <string>
#include <vector>

namespace ormid::wire {

// The logger's verbosity bit values.
enum class LogLevel : std::uint32_t {
    Debug1 = 1,
    Debug2 = 2,
    Debug3 = 4,
    Debug4 = 8,
    Information = 16,
    Warning = 32,
    Error = 64,
};

struct LogLine {
    LogLevel level = LogLevel::Debug1;
    std::wstring text;
    // When set, the line is the system's text for `systemError` (logged at Error, as the logger's
    // system-error call does, and nothing when the system has no text); `text` is then empty.
    bool systemText = false;
    std::uint32_t systemError = 0;

    static LogLine message(LogLevel level, std::wstring text) { return LogLine{level, std::move(text), false, 0}; }
    static LogLine systemTextOf(std::uint32_t error) { return LogLine{LogLevel::Error, {}, true, error}; }

    bool operator==(const LogLine&) const = default;
};

using LogLines = std::vector<LogLine>;

} // namespace ormid::wire
