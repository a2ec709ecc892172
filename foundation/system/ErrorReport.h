#pragma once

// The text of an error box that reports a failed operation with its Windows error number: a
// heading line, then "Encountered error [%d]:\n\n\t" with the number and the system's text for it
// without its final line break, or "Unable to format message from system." when the number has
// no text.
//
//     errorReportText(L"Unable to save configuration.\n", platform::ERROR_INVALID_HANDLE_STATE)
//
// A pure function; callable from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace kem::windows::system {

std::wstring errorReportText(std::wstring_view heading, std::uint32_t error);

} // namespace kem::windows::system
