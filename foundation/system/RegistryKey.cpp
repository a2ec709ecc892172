/*
 * Wraps one open registry key: the root entry, a shared handle, the machine name and the current
 * path. connect must come first; until it succeeds, the operations that need the key return
 * ERROR_INVALID_HANDLE. open and create then move the key down from its current path, and the
 * queries, enumerations and tree writes act on the key it holds. Copies share the handle through a
 * shared pointer, so enumKeys and writeTree copy the key and move the copy without disturbing the
 * original. Operations report platform error codes, ERROR_SUCCESS on success.
 */
#include "foundation/system/RegistryKey.h"

#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"
#include "platform/system/ComputerName.h"

namespace platform = ormid::platform;

namespace kem::windows::system {

namespace reg = platform::registry;
using logging::logMessage;
using logging::LogVerbosity;

// Gives this key a fresh owner for the handle; copies made earlier keep the handle they held.
void RegistryKey::replaceHandle(reg::KeyHandle handle) { _handle = std::make_shared<const reg::UniqueKey>(handle); }

void RegistryKey::reset()
{
    _root = nullptr;
    _handle.reset();
    _machine.clear();
    _path = RegKeyPath();
}

std::uint32_t RegistryKey::connect(std::wstring_view machine, const RegRootKey& root)
{
    logMessage("kem::windows::system::RegistryKey::connect", LogVerbosity::Debug1, L" ");
    // Cleared first, so a failed connect leaves the key unconnected.
    reset();
    std::wstring local;
    if (const std::uint32_t error = platform::system::getComputerName(local))
        return error;
    reg::KeyHandle handle(root.value);
    // These two roots are matched by entry address and are never connected remotely. They keep the
    // predefined handle and accept only an empty machine name or the local computer's name.
    if (&root == &RegRootKeys::HKEY_CLASSES_ROOT || &root == &RegRootKeys::HKEY_CURRENT_USER) {
        if (!machine.empty() && machine != local)
            return platform::ERROR_INVALID_COMPUTERNAME;
    } else if (const std::uint32_t error = reg::connectRegistry(machine, reg::KeyHandle(root.value), handle)) {
        return error;
    }
    // Stores the table's entry for the value, which is the first entry registered with it.
    _root = RegRootKeys::find(root.value);
    replaceHandle(handle);
    _machine = local;
    return platform::ERROR_SUCCESS;
}

template <typename OpenFn>
std::uint32_t RegistryKey::moveTo(const RegKeyPath& target, OpenFn openAt)
{
    if (!_root || !_handle)
        return platform::ERROR_INVALID_HANDLE;
    if (target.sameAs(_path))
        return platform::ERROR_SUCCESS;
    // An empty name names no key to open.
    if (target.name.empty())
        return platform::ERROR_INVALID_PARAMETER;
    std::wstring subKey;
    if (_path.empty()) {
        subKey = target.fullPath();
    } else {
        // The key only moves downward: a target that is not below the current path fails. Example:
        // at "Software", target "Software\Ormid\X" opens "Ormid\X" from the current handle.
        if (!_path.isPrefixOf(target))
            return platform::ERROR_INVALID_PARAMETER;
        subKey = RegKeyPath::relativePath(_path, target);
    }
    reg::KeyHandle opened;
    if (const std::uint32_t error = openAt(_handle->get(), subKey, opened))
        return error;
    // Handle and path change only after the open succeeded.
    replaceHandle(opened);
    _path = target;
    return platform::ERROR_SUCCESS;
}

std::uint32_t RegistryKey::open(const RegAccessRight& access, const RegKeyPath& target)
{
    logMessage("kem::windows::system::RegistryKey::open", LogVerbosity::Debug1, L" ");
    return moveTo(target, [&access](reg::KeyHandle parent, const std::wstring& subKey, reg::KeyHandle& opened) {
        return reg::openKey(parent, subKey, access.value, opened);
    });
}

std::uint32_t RegistryKey::create(std::wstring_view className, const void*, const RegOption& options,
                                  const RegAccessRight& access, const RegKeyPath& target,
                                  const RegDisposition** disposition)
{
    logMessage("kem::windows::system::RegistryKey::create", LogVerbosity::Debug1, L" ");
    return moveTo(target, [&](reg::KeyHandle parent, const std::wstring& subKey, reg::KeyHandle& opened) {
        std::uint32_t created = 0;
        const std::uint32_t error =
            reg::createKey(parent, subKey, className, options.value, access.value, opened, &created);
        // The disposition is written only on success and only when asked for; it may be null if
        // the reported value is not in the table.
        if (error == platform::ERROR_SUCCESS && disposition)
            *disposition = RegDispositions::find(created);
        return error;
    });
}

std::uint32_t RegistryKey::queryInfo(RegKey& key) const
{
    if (!_root || !_handle)
        return platform::ERROR_INVALID_HANDLE;
    reg::KeyInfo info;
    if (const std::uint32_t error = reg::queryInfoKey(_handle->get(), info))
        return error;
    // Replaces the whole description, dropping any sub-keys and values the caller's key held.
    key = RegKey(_path);
    key.className = info.className;
    key.subKeyCount = info.subKeys;
    key.valueCount = info.values;
    key.securityDescriptorSize = info.securityDescriptorSize;
    key.lastWriteTime = info.lastWriteTime;
    return platform::ERROR_SUCCESS;
}

std::uint32_t RegistryKey::enumKeys(std::vector<RegKey>& keys) const
{
    logMessage("kem::windows::system::RegistryKey::enumKeys", LogVerbosity::Debug1, L" ");
    keys.clear();
    RegKey current;
    if (const std::uint32_t error = queryInfo(current))
        return error;
    std::vector<RegKey> found;
    for (std::uint32_t i = 0; i < current.subKeyCount; ++i) {
        std::wstring name;
        if (const std::uint32_t error = reg::enumKey(_handle->get(), i, name))
            return error;
        // A copy sharing the handle is moved to each child, so this key's own handle and path stay
        // as they are.
        RegistryKey child = *this;
        if (const std::uint32_t error = child.open(RegAccessRights::KEY_READ, RegKeyPath(_path.fullPath(), name)))
            return error;
        RegKey description;
        if (const std::uint32_t error = child.queryInfo(description))
            return error;
        found.push_back(std::move(description));
    }
    // keys is assigned only when every child was read, so on error it stays empty.
    keys = std::move(found);
    return platform::ERROR_SUCCESS;
}

template <typename NameAt>
std::uint32_t RegistryKey::enumNames(std::uint32_t RegKey::*count, NameAt nameAt,
                                     std::vector<std::wstring>& names) const
{
    names.clear();
    RegKey current;
    if (const std::uint32_t error = queryInfo(current))
        return error;
    for (std::uint32_t i = 0; i < current.*count; ++i) {
        std::wstring name;
        if (const std::uint32_t error = nameAt(_handle->get(), i, name, nullptr, nullptr))
            return error;
        // Unlike enumKeys, an error leaves the names read so far in the list.
        names.push_back(std::move(name));
    }
    return platform::ERROR_SUCCESS;
}

std::uint32_t RegistryKey::enumKeyNames(std::vector<std::wstring>& names) const
{
    return enumNames(&RegKey::subKeyCount, reg::enumKey, names);
}

std::uint32_t RegistryKey::enumValueNames(std::vector<std::wstring>& names) const
{
    return enumNames(&RegKey::valueCount, reg::enumValue, names);
}

std::uint32_t RegistryKey::enumValues(std::vector<RegValue>& values) const
{
    logMessage("kem::windows::system::RegistryKey::enumValues", LogVerbosity::Debug1, L" ");
    values.clear();
    std::vector<std::wstring> names;
    if (const std::uint32_t error = enumValueNames(names))
        return error;
    for (const std::wstring& name : names) {
        RegValue value;
        // A value of a type outside RegValueTypes stops the whole enumeration, leaving the values
        // read before it.
        if (const std::uint32_t error = queryValue(name, value))
            return error;
        values.push_back(std::move(value));
    }
    return platform::ERROR_SUCCESS;
}

std::uint32_t RegistryKey::queryValue(std::wstring_view name, RegValue& value) const
{
    logMessage("kem::windows::system::RegistryKey::queryValue", LogVerbosity::Debug1, L" ");
    if (!_root || !_handle)
        return platform::ERROR_INVALID_HANDLE;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (const std::uint32_t error = reg::queryValue(_handle->get(), name, type, data))
        return error;
    const RegValueType* entry = RegValueTypes::find(type);
    if (!entry)
        return platform::ERROR_INVALID_DATATYPE;
    // The name stored is the one passed in; value is left untouched on any failure.
    value.name = name;
    value.type = entry;
    value.data = std::move(data);
    return platform::ERROR_SUCCESS;
}

std::uint32_t RegistryKey::createTree(const RegKey& description) const
{
    logMessage("kem::windows::system::RegistryKey::createTree", LogVerbosity::Debug1, L" ");
    if (!_root || !_handle)
        return platform::ERROR_INVALID_HANDLE;
    reg::HiveTransaction transaction(_handle->get());
    if (const std::uint32_t error = transaction.result())
        return error;
    const std::uint32_t written = writeTree(description);
    // Commit runs even after a write failed; a write error is reported in preference to the commit
    // result.
    const std::uint32_t committed = transaction.commit();
    return written ? written : committed;
}

std::uint32_t RegistryKey::writeTree(const RegKey& description) const
{
    RegistryKey key = *this;
    // Moves the copy to the description's path, creating the key if needed. That path must lie
    // below this key's current path, and a path equal to it opens nothing and succeeds.
    if (const std::uint32_t error = key.create(description.className, nullptr, RegOptions::REG_OPTION_NON_VOLATILE,
                                               RegAccessRights::KEY_ALL_ACCESS, description.path))
        return error;
    std::uint32_t first = platform::ERROR_SUCCESS;
    const auto keep = [&first](std::uint32_t error) {
        if (first == platform::ERROR_SUCCESS)
            first = error;
    };
    // Once this key exists, failures of children and values do not stop the rest; the first error
    // is returned.
    for (const RegKey& child : description.subKeys)
        keep(key.writeTree(child));
    for (const RegValue& value : description.values)
        keep(reg::setValue(key._handle->get(), value.name, value.type->value, value.data));
    return first;
}

} // namespace kem::windows::system
