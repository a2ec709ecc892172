#pragma once

// The status bar's clock: a time of day in the user's locale. The locale is an object of its own,
// so formatting never changes the process-wide C locale that other threads read. Any thread may
// call it.

#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>

namespace ormid::vexa {

// The buffer the clock text must fit in, in characters.
inline constexpr std::size_t kLocalTimeBufferSize = 260;

// The user's locale as the environment names it; the classic locale when it names none that exists.
std::locale userLocale();

// The local time of day of `time` (seconds since 1970, UTC) as the locale writes "%X":
// ERROR_SUCCESS with the text and its length; ERROR_INVALID_PARAMETER when text or length is null;
// ERROR_MORE_DATA when the text would not fit the buffer (length holds its length then).
[[nodiscard]] std::uint32_t formatLocalTime(std::int64_t time, std::wstring* text, std::size_t* length,
                                            const std::locale& locale = userLocale());

// The widest clock text's time: 12:59:59 local time on 1 January 1970.
std::int64_t clockSampleTime();

} // namespace ormid::vexa
