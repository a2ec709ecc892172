/*
 * Parses, joins and compares registry key paths held as a parent path and a last name. Prefix and
 * relative-path tests go through startsWithElements, which matches only at a separator, so they
 * compare whole names.
 */
#include "foundation/system/RegKeyPath.h"

#include "platform/text/CodePage.h"

#include <locale>
#include <stdexcept>

namespace kem::windows::system {

namespace {

// True when `path` is `head` followed by a separator and more (whole names, without case).
bool startsWithElements(std::wstring_view path, std::wstring_view head)
{
    // The size test keeps path[head.size()] in range; the backslash test rejects a head that ends
    // mid-name.
    return path.size() > head.size() && path[head.size()] == L'\\' &&
           ormid::platform::text::equalsIgnoreCase(path.substr(0, head.size()), head);
}

} // namespace

RegKeyPath::RegKeyPath(std::wstring_view fullPath)
{
    const std::locale locale;
    while (!fullPath.empty() && std::isspace(fullPath.front(), locale))
        fullPath.remove_prefix(1);
    while (!fullPath.empty() && std::isspace(fullPath.back(), locale))
        fullPath.remove_suffix(1);
    while (!fullPath.empty() && fullPath.back() == L'\\')
        fullPath.remove_suffix(1);
    const std::size_t last = fullPath.rfind(L'\\');
    if (last == std::wstring_view::npos) {
        name = fullPath;
    } else {
        parent = fullPath.substr(0, last);
        name = fullPath.substr(last + 1);
    }
}

RegKeyPath::RegKeyPath(std::wstring parentPath, std::wstring keyName)
    : parent(std::move(parentPath)), name(std::move(keyName))
{
    if (name.find(L'\\') != std::wstring::npos)
        throw std::invalid_argument("Name cannot contain the seperator character.");
}

std::wstring RegKeyPath::fullPath() const
{
    if (!parent.empty() && !name.empty())
        return parent + L'\\' + name;
    return parent.empty() ? name : parent;
}

bool RegKeyPath::sameAs(const RegKeyPath& other) const
{
    return ormid::platform::text::equalsIgnoreCase(fullPath(), other.fullPath());
}

bool RegKeyPath::isPrefixOf(const RegKeyPath& other) const
{
    const std::wstring own = fullPath();
    // This compares against other's parent, not its full path, so a path is not a prefix of
    // itself.
    return own.empty() || ormid::platform::text::equalsIgnoreCase(other.parent, own) ||
           startsWithElements(other.parent, own);
}

std::wstring RegKeyPath::relativePath(const RegKeyPath& root, const RegKeyPath& descendant)
{
    const std::wstring rootText = root.fullPath();
    const std::wstring text = descendant.fullPath();
    if (rootText.empty() || !startsWithElements(text, rootText))
        return std::wstring();
    // Skips any run of backslashes after the root: root "Software" and "Software\Ormid\X" give
    // "Ormid\X".
    const std::size_t start = text.find_first_not_of(L'\\', rootText.size());
    return start == std::wstring::npos ? std::wstring() : text.substr(start);
}

} // namespace kem::windows::system
