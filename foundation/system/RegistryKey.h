#pragma once

// An open registry key bound to a root and a path. It opens and creates keys at or below itself,
// describes, enumerates and reads them, and writes a whole described tree. Copies share the open
// handle, which is closed when the last copy lets it go. Every operation returns a Windows error
// number; one on an object that is not connected returns 6.

#include "foundation/system/RegConstants.h"
#include "foundation/system/RegKey.h"
#include "foundation/system/RegKeyPath.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kem::windows::system {

class RegistryKey {
public:
    // Binds the object to a root of the local machine. For HKEY_CLASSES_ROOT and HKEY_CURRENT_USER
    // a machine name other than the local computer's gives ERROR_INVALID_COMPUTERNAME.
    [[nodiscard]] std::uint32_t connect(std::wstring_view machine, const RegRootKey& root);
    // Moves to the key at `target`, which must be the current key or lie below it (else
    // ERROR_INVALID_PARAMETER).
    [[nodiscard]] std::uint32_t open(const RegAccessRight& access, const RegKeyPath& target);
    // The same, creating missing keys.
    [[nodiscard]] std::uint32_t create(std::wstring_view className, const void* securityAttributes,
                                       const RegOption& options, const RegAccessRight& access, const RegKeyPath& target,
                                       const RegDisposition** disposition = nullptr);
    // Fills `key` with the current path, the class name, the numbers of sub-keys and values and the
    // last write time.
    [[nodiscard]] std::uint32_t queryInfo(RegKey& key) const;
    // The description of every direct sub-key, in the registry's order. Throws
    // std::invalid_argument for a sub-key whose name holds the separator (enumKeyNames lists it).
    [[nodiscard]] std::uint32_t enumKeys(std::vector<RegKey>& keys) const;
    // The names of the direct sub-keys, in the registry's order, as they are stored.
    [[nodiscard]] std::uint32_t enumKeyNames(std::vector<std::wstring>& names) const;
    // The names of the current key's values, in the registry's order.
    [[nodiscard]] std::uint32_t enumValueNames(std::vector<std::wstring>& names) const;
    // Every value of the current key with its data; the first failure ends it.
    [[nodiscard]] std::uint32_t enumValues(std::vector<RegValue>& values) const;
    // ERROR_INVALID_DATATYPE for a value of a type the value-type table does not know.
    [[nodiscard]] std::uint32_t queryValue(std::wstring_view name, RegValue& value) const;
    // Creates the described key below the current one, then its sub-keys, then sets its values, all
    // in one transaction: the whole tree is written or, when the transaction cannot be committed,
    // nothing. A key that cannot be created is skipped with its subtree; everything else is still
    // written, and the first failure is returned.
    [[nodiscard]] std::uint32_t createTree(const RegKey& description) const;
    // Drops root, handle, machine name and path.
    void reset();

    const RegRootKey* root() const { return _root; }
    const std::wstring& machine() const { return _machine; }
    const RegKeyPath& path() const { return _path; }

private:
    // Opens `target` below the current key with `openAt` (parent handle, sub-key path, result)
    // and moves there.
    template <typename OpenFn>
    [[nodiscard]] std::uint32_t moveTo(const RegKeyPath& target, OpenFn openAt);
    void replaceHandle(ormid::platform::registry::KeyHandle handle);
    // The names the enumeration gives for indexes up to the key's count of them.
    template <typename NameAt>
    [[nodiscard]] std::uint32_t enumNames(std::uint32_t RegKey::*count, NameAt nameAt,
                                          std::vector<std::wstring>& names) const;
    // createTree's writes, inside its transaction.
    [[nodiscard]] std::uint32_t writeTree(const RegKey& description) const;

    const RegRootKey* _root = nullptr;
    std::shared_ptr<const ormid::platform::registry::UniqueKey> _handle; // shared by the copies of the object
    std::wstring _machine;
    RegKeyPath _path;
};

} // namespace kem::windows::system
