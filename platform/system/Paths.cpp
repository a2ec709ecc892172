/*
 * Converts "\" to "/", joins a folder and a name with exactly one separator, and encodes paths as
 * UTF-8 for native calls.
 */
#include "platform/system/Paths.h"

#include "platform/text/CodePage.h"

#include <algorithm>

namespace ormid::platform::system {

std::wstring toSlashes(std::wstring_view path)
{
    std::wstring result(path);
    std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

std::wstring joinPath(std::wstring_view folder, std::wstring_view name)
{
    std::wstring result = toSlashes(folder);
    if (result.empty())
        return toSlashes(name);
    // Trailing separators are stripped and exactly one is put back, so "C:\data\" and "\x.cfg"
    // give "C:/data/x.cfg", and a folder of "/" gives "/x.cfg".
    while (!result.empty() && result.back() == L'/')
        result.pop_back();
    std::wstring tail = toSlashes(name);
    const std::size_t start = tail.find_first_not_of(L'/');
    result += L'/';
    if (start != std::wstring::npos)
        result += std::wstring_view(tail).substr(start);
    return result;
}

std::string toNativePath(std::wstring_view path) { return text::wideToAnsi(toSlashes(path)); }

} // namespace ormid::platform::system
