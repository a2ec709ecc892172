#pragma once

// Soft checks: a condition the code relies on, checked in every build. A check that fails is
// reported as one line, "file:line: what", to the installed reporter (standard error until a program
// installs its own, for example its log), and the caller then takes the fallback it names; nothing
// aborts and nothing is compiled away:
//
//     if (!softCheck(index < size(), "the index is in range"))
//         return std::nullopt;
//
// Checks and reporter changes may come from any thread; the reporter runs on the thread whose check
// failed, outside every lock of this module.

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace ormid::platform::kernel {

// Receives one line per failed check.
using CheckReporter = std::function<void(const std::string& line)>;

// Installs `reporter` (the default, which writes to standard error, when empty) and returns the one
// installed before.
CheckReporter setCheckReporter(CheckReporter reporter);

// True when `condition` holds. Otherwise reports `what` with the caller's place and returns false,
// so that the caller takes its fallback.
[[nodiscard]] bool softCheck(bool condition, std::string_view what,
                             std::source_location where = std::source_location::current());

} // namespace ormid::platform::kernel
