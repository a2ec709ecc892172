#pragma once

// printf-style formatting into narrow and wide strings; a format that cannot be measured (one that
// does not fit its arguments) gives the empty string.

#include "platform/text/Format.h"

#include <string>

namespace kem::windows::system {

template <typename... Args>
std::string formatString(const char* format, const Args&... args)
{
    return ormid::platform::text::format(std::string_view(format ? format : ""), args...).value_or(std::string());
}

template <typename... Args>
std::wstring formatString(const wchar_t* format, const Args&... args)
{
    return ormid::platform::text::format(std::wstring_view(format ? format : L""), args...).value_or(std::wstring());
}

} // namespace kem::windows::system
