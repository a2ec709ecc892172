#pragma once

// The process environment with the rules of the system's platform: variable names compare without
// regard to case, and "%NAME%" references in a text are expanded.

#include <optional>
#include <string>
#include <string_view>

namespace ormid::platform::system {

// The value of the first environment entry whose name equals `name` without regard to case, or
// nothing when there is none. TEMP and TMP always have a value: when they are not set (or empty)
// they stand for $TMPDIR, or "/tmp" when that is not set either.
std::optional<std::wstring> getEnvironmentVariable(std::wstring_view name);

// Replaces every "%NAME%" whose variable is defined by its value. A reference to an undefined
// variable stays as written, percent signs included, and its closing "%" may open the next
// reference; a lone "%" and "%%" stay as they are.
std::wstring expandEnvironmentStrings(std::wstring_view text);

} // namespace ormid::platform::system
