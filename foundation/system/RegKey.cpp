/*
 * Reads and writes value data by type and walks an in-memory tree of key descriptions. Each RegKey
 * stores its full path, and a child's parent path must equal its parent's full path. addKey,
 * setSubKeys and moveChildren keep that rule, and findKey and subKey depend on it to walk down
 * through names compared without case.
 */
#include "foundation/system/RegKey.h"

#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

namespace kem::windows::system {

namespace reg = ormid::platform::registry;
using ormid::platform::text::equalsIgnoreCase;

void RegValue::setString(std::wstring_view text)
{
    type = &RegValueTypes::REG_SZ;
    data = reg::stringData(text);
}

bool RegValue::getString(std::wstring& text) const
{
    if (type->value != RegValueTypes::REG_SZ.value)
        return false;
    text = reg::stringFromData(data);
    return true;
}

bool RegValue::getDword(std::uint32_t& value) const
{
    return type->value == RegValueTypes::REG_DWORD.value && reg::dwordFromData(data, value);
}

void RegValue::reset()
{
    name.clear();
    type = &RegValueTypes::REG_NONE;
    data.clear();
}

bool RegKey::hasKey(const RegKeyPath& keyPath) const
{
    RegKey* found = nullptr;
    return const_cast<RegKey*>(this)->findKey(keyPath, found);
}

bool RegKey::findKey(const RegKeyPath& keyPath, RegKey*& result)
{
    if (path.sameAs(keyPath)) {
        result = this;
        return true;
    }
    // Example: this key at "Software" and keyPath "Software\A\B" give remainder "A\B", walked as
    // "A" then "B"; a path outside the subtree gives an empty remainder and false.
    const std::wstring remainder = path.empty() ? keyPath.fullPath() : RegKeyPath::relativePath(path, keyPath);
    if (remainder.empty())
        return false;
    RegKey* current = this;
    std::size_t start = 0;
    while (current) {
        const std::size_t end = remainder.find(L'\\', start);
        // When no separator remains, npos as the length takes the rest of the string.
        current =
            current->subKey(std::wstring_view(remainder).substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    if (!current)
        return false;
    result = current;
    return true;
}

RegKey* RegKey::addKey(RegKey key, RegKey& parent, const std::wstring& name)
{
    if (parent.subKey(name))
        return nullptr;
    // Throws std::invalid_argument if the name holds a backslash, before anything is appended.
    key.path = RegKeyPath(parent.path.fullPath(), name);
    key.moveChildren();
    parent.subKeys.push_back(std::move(key));
    // push_back may reallocate, so pointers returned earlier for this parent's sub-keys can be
    // left dangling.
    return &parent.subKeys.back();
}

void RegKey::setSubKeys(std::vector<RegKey> keys)
{
    subKeys = std::move(keys);
    moveChildren();
}

void RegKey::moveChildren()
{
    const std::wstring own = path.fullPath();
    for (RegKey& child : subKeys) {
        // Set before recursing, since the grandchildren's parent is built from it.
        child.path.parent = own;
        child.moveChildren();
    }
}

RegKey* RegKey::subKey(std::wstring_view keyName)
{
    for (RegKey& child : subKeys)
        if (equalsIgnoreCase(child.path.name, keyName))
            return &child;
    return nullptr;
}

const RegValue* RegKey::value(std::wstring_view valueName) const
{
    for (const RegValue& value : values)
        if (equalsIgnoreCase(value.name, valueName))
            return &value;
    return nullptr;
}

} // namespace kem::windows::system
