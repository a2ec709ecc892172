#pragma once

// Line-by-line reading of small configuration texts.

#include <string_view>

namespace ormid::platform::system {

// Takes the first line off `text` and returns it without its line break (LF or CR LF).
std::wstring_view takeLine(std::wstring_view& text);

// The text without leading and trailing blanks (spaces, tabs, carriage returns).
std::wstring_view trimBlanks(std::wstring_view text);

} // namespace ormid::platform::system
