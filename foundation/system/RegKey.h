#pragma once

// Plain descriptions of registry keys and values: what an enumeration returns, and what a tree
// to be written is built of in memory (RegistryKey::createTree).

#include "foundation/system/RegConstants.h"
#include "foundation/system/RegKeyPath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kem::windows::system {

class RegValue {
public:
    RegValue() = default;
    explicit RegValue(std::wstring name) : name(std::move(name)) {}
    virtual ~RegValue() = default;
    RegValue(const RegValue&) = default;
    RegValue& operator=(const RegValue&) = default;
    RegValue(RegValue&&) = default;
    RegValue& operator=(RegValue&&) = default;

    // The byte count of the data.
    std::uint32_t size() const { return static_cast<std::uint32_t>(data.size()); }

    // REG_SZ holding the text and its terminating null ((length + 1) x 2 bytes); the name stays.
    void setString(std::wstring_view text);
    // The text up to the first null within the data; false unless the type is REG_SZ.
    [[nodiscard]] bool getString(std::wstring& text) const;
    // The number; false unless the type is REG_DWORD with exactly four bytes.
    [[nodiscard]] bool getDword(std::uint32_t& value) const;
    // No name, REG_NONE, no data.
    void reset();

    std::wstring name;
    const RegValueType* type = &RegValueTypes::REG_NONE;
    std::vector<std::uint8_t> data;
};

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(RegKeyPath path) : path(std::move(path)) {}
    virtual ~RegKey() = default;
    RegKey(const RegKey&) = default;
    RegKey& operator=(const RegKey&) = default;
    RegKey(RegKey&&) = default;
    RegKey& operator=(RegKey&&) = default;

    // True when the path is this key's or names a key of its subtree.
    bool hasKey(const RegKeyPath& keyPath) const;
    // The key of the subtree at that path (this key for its own path); false when there is none.
    [[nodiscard]] bool findKey(const RegKeyPath& keyPath, RegKey*& result);
    // Appends `key` to the parent's sub-keys as parent-path\name, moving its own subtree under that
    // path, and returns it; adds nothing and returns null when the parent has a sub-key of that name.
    static RegKey* addKey(RegKey key, RegKey& parent, const std::wstring& name);
    // Replaces the sub-keys, moving each (with its subtree) below this key's path.
    void setSubKeys(std::vector<RegKey> keys);

    // The direct sub-key or the value of that name (compared without case), or null.
    RegKey* subKey(std::wstring_view keyName);
    const RegValue* value(std::wstring_view valueName) const;

    RegKeyPath path;
    std::wstring className;
    std::uint32_t subKeyCount = 0;
    std::uint32_t valueCount = 0;
    std::uint32_t securityDescriptorSize = 0;
    std::int64_t lastWriteTime = 0; // a FILETIME
    std::vector<RegKey> subKeys;
    std::vector<RegValue> values;

private:
    // Sets the parent path of every key of the subtree from this key's path.
    void moveChildren();
};

} // namespace kem::windows::system
