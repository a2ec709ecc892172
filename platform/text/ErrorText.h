#pragma once

// The English texts of the Windows error numbers that the system shows or logs, from the list that
// also names them (platform/kernel/ErrorCodes.def). Each text ends in a carriage return and a line
// feed, as the system's own texts do; inserts such as "%1" are kept.

#include <cstdint>
#include <string>

namespace ormid::platform::text {

// The text for an error number, or an empty string when the number has none. A result of the Win32
// facility (0x8007xxxx) has the text of the error number in its low word, as on the system.
std::wstring errorText(std::uint32_t code);

} // namespace ormid::platform::text
