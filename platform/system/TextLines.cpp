/*
 * Splits text into lines and trims blanks, returning views into the caller's buffer without
 * copying.
 */
#include "platform/system/TextLines.h"

namespace ormid::platform::system {

std::wstring_view takeLine(std::wstring_view& text)
{
    const std::size_t newline = text.find(L'\n');
    std::wstring_view line = text.substr(0, newline);
    // Without a newline the whole rest is the line and text becomes empty, so "a\r\nb" yields "a"
    // and leaves "b".
    text.remove_prefix(newline == std::wstring_view::npos ? text.size() : newline + 1);
    if (!line.empty() && line.back() == L'\r')
        line.remove_suffix(1);
    return line;
}

std::wstring_view trimBlanks(std::wstring_view text)
{
    const std::size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace ormid::platform::system
