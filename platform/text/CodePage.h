#pragma once

// Text conversions. Wide text is std::wstring (UTF-32 on this platform); the "ANSI code page" of
// the system's narrow text is UTF-8; the registry and the dongle's string descriptors hold UTF-16.
// Bytes that are not valid UTF-8 become U+FFFD; unpaired surrogates likewise.

#include <string>
#include <string_view>

namespace ormid::platform::text {

std::wstring ansiToWide(std::string_view text);
std::string wideToAnsi(std::wstring_view text);
std::u16string wideToUtf16(std::wstring_view text);
std::wstring utf16ToWide(std::u16string_view text);

// Case conversion and comparison of wide text as the system's case-insensitive names need them
// (registry names, window classes, message names, environment variables): simple one-to-one
// upper-casing, independent of the C locale. The mapping is our own table of the Unicode simple
// upper-case mapping for ASCII, Latin-1, Latin Extended-A and -B, Latin Extended Additional, basic
// Greek, Cyrillic, Armenian and the full-width Latin letters; other characters, and letters without
// a one-to-one capital such as "ß", stay as they are. Comparison is of the upper-cased code values.
std::wstring toUpper(std::wstring_view text);
bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b);
int compareIgnoreCase(std::wstring_view a, std::wstring_view b);

} // namespace ormid::platform::text
