/*
 * Carries out the registry's key calls over RegistryStore files. KeyTable maps process-local
 * handle numbers to OpenKey records, and every call resolves its handle first. HKEY_CURRENT_USER
 * resolves to the root of the current user's store, which is opened on first use from
 * registryFilePath and opened again when that path changes. The other predefined roots resolve to
 * read-only hives with no store, which answer as empty keys. openKey and createKey walk a split
 * sub-key path in the store and register a new handle; a store lives on while any handle or
 * transaction holds it. The closing helpers code REG_SZ as little-endian UTF-16 with a terminator,
 * and REG_DWORD as four little-endian bytes.
 */
#include "platform/registry/Registry.h"

#include "platform/kernel/Errors.h"
#include "platform/registry/RegistryStore.h"
#include "platform/system/ComputerName.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ormid::platform::registry {

namespace {

using KeyId = RegistryStore::KeyId;

// Where a handle's enumerations stand (the store reads and updates them under its lock).
struct EnumCursors {
    RegistryStore::Cursor subKeys;
    RegistryStore::Cursor values;
};

// What a handle refers to: a key of a store, or the top of an empty hive (no store). The
// predefined roots have no cursors: their enumerations count from the first row.
struct OpenKey {
    // Null for a predefined root other than HKEY_CURRENT_USER: calls then report not found, no
    // more items, or access denied for writes.
    std::shared_ptr<RegistryStore> store;
    KeyId id = RegistryStore::kRootKey;
    // The access asked for at open; usable checks each call's need against it.
    std::uint32_t access = 0;
    // resolve hands out copies of the table entry, and the pointer is shared, so an enumeration
    // through a copy moves the handle's own cursors and the next call continues from there.
    std::shared_ptr<EnumCursors> cursors;
};

// The file of HKEY_CURRENT_USER as a native path, and whose its folder is: the program's own unless
// the environment names the file.
struct StoreLocation {
    std::string path;
    RegistryStore::Folder folder;
};

// The file the environment names for HKEY_CURRENT_USER, or null.
const char* namedStoreFile()
{
    const char* value = std::getenv(kRegistryFileVariable);
    // An empty variable counts as unset.
    return value && *value ? value : nullptr;
}

StoreLocation currentUserLocation()
{
    const RegistryStore::Folder folder = namedStoreFile() ? RegistryStore::Folder::Chosen : RegistryStore::Folder::Own;
    return {system::toNativePath(registryFilePath()), folder};
}

// ".damaged-" and the UTC date and time, as in ".damaged-20260131-235959".
std::string damagedSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r, unlike gmtime, fills the caller's tm. The 32-byte buffer holds the 15 characters
    // of the stamp and its terminator.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return std::string(".damaged-") + stamp;
}

// Any of these bits in the requested access makes openKey refuse a hive without a store.
constexpr std::uint32_t kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

// The process's open keys, and the store of HKEY_CURRENT_USER for the file in use. A store stays
// open while a handle refers to it; the current user's store is opened again when the file named
// by the environment changes (each test names its own).
class KeyTable {
public:
    static KeyTable& instance()
    {
        static KeyTable table;
        return table;
    }

    [[nodiscard]] std::uint32_t resolve(KeyHandle handle, OpenKey& key)
    {
        std::lock_guard guard(_lock);
        // Tested before isPredefinedKey, so that whatever that test says of it, this handle gets
        // its store and full access.
        if (handle == HKEY_CURRENT_USER) {
            key = OpenKey{nullptr, RegistryStore::kRootKey, KEY_ALL_ACCESS, nullptr};
            return currentUserStore(key.store);
        }
        if (isPredefinedKey(handle)) {
            key = OpenKey{nullptr, RegistryStore::kRootKey, KEY_READ, nullptr};
            return ERROR_SUCCESS;
        }
        const auto it = _keys.find(handle.value());
        if (it == _keys.end())
            return ERROR_INVALID_HANDLE;
        // Copied under the lock. The shared store pointer keeps the store alive for the call even
        // if another thread closes this handle meanwhile.
        key = it->second;
        return ERROR_SUCCESS;
    }

    // The store behind the handle (null for a hive without one).
    [[nodiscard]] std::uint32_t storeOf(KeyHandle handle, std::shared_ptr<RegistryStore>& store)
    {
        OpenKey key;
        if (const std::uint32_t result = resolve(handle, key))
            return result;
        store = std::move(key.store);
        return ERROR_SUCCESS;
    }

    StoreCheck checkCurrentUser()
    {
        std::lock_guard guard(_lock);
        StoreCheck check;
        const auto [path, folder] = currentUserLocation();
        check.path = text::ansiToWide(path);
        // The table drops its reference first, so a failed check leaves no current-user store, and
        // the next resolve tries the file again.
        _currentUser.reset();
        std::unique_ptr<RegistryStore> opened;
        check.error = RegistryStore::openChecked(path, opened, folder);
        if (check.error == ERROR_SUCCESS) {
            _currentUser = std::move(opened);
            return check;
        }
        check.outcome = StoreCheck::Outcome::Unavailable;
        // Only a damaged file (ERROR_BADDB) is set aside under a new name, reported in keptAs; a
        // fresh store is then opened at the original path. Any other failure stays Unavailable.
        if (check.error != ERROR_BADDB)
            return check;
        std::string keptAs;
        if (const std::uint32_t error = RegistryStore::setAside(path, damagedSuffix(), keptAs)) {
            check.error = error;
            return check;
        }
        check.damagedPath = text::ansiToWide(keptAs);
        if (const std::uint32_t error = RegistryStore::open(path, opened, folder)) {
            check.error = error;
            return check;
        }
        _currentUser = std::move(opened);
        check.outcome = StoreCheck::Outcome::Replaced;
        return check;
    }

    KeyHandle add(OpenKey key)
    {
        key.cursors = std::make_shared<EnumCursors>(); // the handle's own, not those of its parent
        std::lock_guard guard(_lock);
        do {
            // Numbers wrap within 31 bits, skipping 0 and numbers in use: after 0x7FFFFFFF the
            // loop tries 0, skips it, then takes 1 if free.
            _next = (_next + 1) & 0x7FFFFFFF;
        } while (_next == 0 || _keys.contains(_next));
        _keys.emplace(_next, std::move(key));
        return KeyHandle(_next);
    }

    [[nodiscard]] bool remove(KeyHandle handle)
    {
        // Locals are destroyed in reverse order, so this pointer, declared before the guard, is
        // released only after the mutex is unlocked.
        std::shared_ptr<RegistryStore> released; // closed outside the lock
        std::lock_guard guard(_lock);
        const auto it = _keys.find(handle.value());
        if (it == _keys.end())
            return false;
        released = std::move(it->second.store);
        _keys.erase(it);
        return true;
    }

private:
    KeyTable() = default;

    [[nodiscard]] std::uint32_t currentUserStore(std::shared_ptr<RegistryStore>& store)
    {
        const auto [path, folder] = currentUserLocation();
        // Handles opened on a previous file keep that store alive; only new resolves see the new
        // one.
        if (!_currentUser || _currentUser->path() != path) {
            std::unique_ptr<RegistryStore> opened;
            if (const std::uint32_t result = RegistryStore::open(path, opened, folder))
                return result;
            _currentUser = std::move(opened);
        }
        store = _currentUser;
        return ERROR_SUCCESS;
    }

    std::mutex _lock;
    std::unordered_map<std::uint32_t, OpenKey> _keys;
    std::uint32_t _next = 0;
    std::shared_ptr<RegistryStore> _currentUser;
};

// The key names of a sub-key path. A "\" at its end is ignored; an empty name anywhere else makes
// the path malformed.
[[nodiscard]] std::uint32_t splitPath(std::wstring_view path, std::vector<std::wstring>& names)
{
    names.clear();
    // Examples: L"A\B\" gives {A, B}. L"" and L"\" give no names, meaning the key itself. L"A\\B"
    // and L"\A" are malformed.
    while (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    if (path.empty())
        return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(L'\\', start);
        const std::wstring_view name = path.substr(start, end == std::wstring_view::npos ? end : end - start);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        names.emplace_back(name);
        if (end == std::wstring_view::npos)
            return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Resolves the handle and checks that it grants `needed`.
[[nodiscard]] std::uint32_t usable(KeyHandle handle, std::uint32_t needed, OpenKey& key)
{
    if (const std::uint32_t result = KeyTable::instance().resolve(handle, key))
        return result;
    // Every bit of `needed` must have been granted, not just one.
    return (key.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

} // namespace

StoreCheck checkCurrentUserStore() { return KeyTable::instance().checkCurrentUser(); }

class StoreBatch {
public:
    explicit StoreBatch(RegistryStore& store) : batch(store) {}
    RegistryStore::Batch batch;
};

HiveTransaction::HiveTransaction(KeyHandle key) : _result(KeyTable::instance().storeOf(key, _store))
{
    if (_result != ERROR_SUCCESS)
        return;
    // A hive without a store cannot be written, so a transaction on it is refused.
    if (!_store) {
        _result = ERROR_ACCESS_DENIED;
        return;
    }
    _batch = std::make_unique<StoreBatch>(*_store);
    // The batch's own result stands, so a failure to begin it is returned by commit.
    _result = _batch->batch.result();
}

HiveTransaction::~HiveTransaction() = default;

std::uint32_t HiveTransaction::commit()
{
    if (_result != ERROR_SUCCESS)
        return _result;
    return _batch->batch.commit();
}

bool isPredefinedKey(KeyHandle key)
{
    const std::uint32_t value = key.value();
    // The predefined handles form one range, plus the two performance-text keys outside it.
    return (value >= HKEY_CLASSES_ROOT.value() && value <= HKEY_CURRENT_USER_LOCAL_SETTINGS.value()) ||
           key == HKEY_PERFORMANCE_TEXT || key == HKEY_PERFORMANCE_NLSTEXT;
}

std::wstring registryFilePath()
{
    if (const char* value = namedStoreFile())
        return text::ansiToWide(value);
    // Without the variable, the file is <user config folder>/Ormid/registry.db.
    return system::joinPath(system::joinPath(system::userConfigFolder(), L"Ormid"), L"registry.db");
}

std::uint32_t connectRegistry(std::wstring_view machine, KeyHandle root, KeyHandle& result)
{
    // L"\\HOST" is compared as L"HOST". An empty name means this computer, and so does any
    // case-insensitive match of the local computer name.
    while (!machine.empty() && machine.front() == L'\\')
        machine.remove_prefix(1);
    if (!machine.empty()) {
        std::wstring local;
        if (const std::uint32_t error = system::getComputerName(local))
            return error;
        if (!text::equalsIgnoreCase(machine, local))
            return ERROR_BAD_NETPATH;
    }
    if (!isPredefinedKey(root))
        return ERROR_INVALID_HANDLE;
    // The result is the root handle itself, not a new table entry, so closeKey treats it as
    // predefined.
    result = root;
    return ERROR_SUCCESS;
}

std::uint32_t openKey(KeyHandle parent, std::wstring_view subKey, std::uint32_t access, KeyHandle& result)
{
    OpenKey key;
    if (const std::uint32_t error = KeyTable::instance().resolve(parent, key))
        return error;
    std::vector<std::wstring> names;
    if (const std::uint32_t error = splitPath(subKey, names))
        return error;
    // A hive without a store opens only as itself, and only without any write access.
    if (!key.store) {
        if (!names.empty())
            return ERROR_FILE_NOT_FOUND;
        if (access & kWriteAccess)
            return ERROR_ACCESS_DENIED;
    } else if (const std::uint32_t error = key.store->findKey(key.id, names, key.id)) {
        return error;
    }
    key.access = access;
    result = KeyTable::instance().add(std::move(key));
    return ERROR_SUCCESS;
}

std::uint32_t createKey(KeyHandle parent, std::wstring_view subKey, std::wstring_view className, std::uint32_t options,
                        std::uint32_t access, KeyHandle& result, std::uint32_t* disposition)
{
    if (options > REG_OPTION_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    // The parent must grant KEY_CREATE_SUB_KEY; a root other than HKEY_CURRENT_USER has only
    // KEY_READ and fails here.
    if (const std::uint32_t error = usable(parent, KEY_CREATE_SUB_KEY, key))
        return error;
    if (!key.store)
        return ERROR_ACCESS_DENIED;
    std::vector<std::wstring> names;
    if (const std::uint32_t error = splitPath(subKey, names))
        return error;
    bool created = false;
    if (const std::uint32_t error = key.store->createKey(key.id, names, className, key.id, created))
        return error;
    key.access = access;
    result = KeyTable::instance().add(std::move(key));
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

std::uint32_t closeKey(KeyHandle key)
{
    if (isPredefinedKey(key))
        return ERROR_SUCCESS;
    return KeyTable::instance().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::uint32_t queryInfoKey(KeyHandle handle, KeyInfo& info)
{
    OpenKey key;
    if (const std::uint32_t error = usable(handle, KEY_QUERY_VALUE, key))
        return error;
    if (!key.store) {
        // A hive without a store reports a default KeyInfo.
        info = KeyInfo();
        return ERROR_SUCCESS;
    }
    return key.store->keyInfo(key.id, info);
}

std::uint32_t enumKey(KeyHandle handle, std::uint32_t index, std::wstring& name, std::wstring* className,
                      std::int64_t* lastWriteTime)
{
    OpenKey key;
    if (const std::uint32_t error = usable(handle, KEY_ENUMERATE_SUB_KEYS, key))
        return error;
    if (!key.store)
        return ERROR_NO_MORE_ITEMS;
    return key.store->subKeyAt(key.id, index, name, className, lastWriteTime,
                               key.cursors ? &key.cursors->subKeys : nullptr);
}

std::uint32_t enumValue(KeyHandle handle, std::uint32_t index, std::wstring& name, std::uint32_t* type,
                        std::vector<std::uint8_t>* data)
{
    OpenKey key;
    if (const std::uint32_t error = usable(handle, KEY_QUERY_VALUE, key))
        return error;
    if (!key.store)
        return ERROR_NO_MORE_ITEMS;
    return key.store->valueAt(key.id, index, name, type, data, key.cursors ? &key.cursors->values : nullptr);
}

std::uint32_t queryValue(KeyHandle handle, std::wstring_view name, std::uint32_t& type, std::vector<std::uint8_t>& data)
{
    OpenKey key;
    if (const std::uint32_t error = usable(handle, KEY_QUERY_VALUE, key))
        return error;
    if (!key.store)
        return ERROR_FILE_NOT_FOUND;
    return key.store->readValue(key.id, name, type, data);
}

std::uint32_t setValue(KeyHandle handle, std::wstring_view name, std::uint32_t type, std::span<const std::uint8_t> data)
{
    OpenKey key;
    if (const std::uint32_t error = usable(handle, KEY_SET_VALUE, key))
        return error;
    if (!key.store)
        return ERROR_ACCESS_DENIED;
    return key.store->writeValue(key.id, name, type, data);
}

std::vector<std::uint8_t> stringData(std::wstring_view text)
{
    const std::u16string units = text::wideToUtf16(text);
    std::vector<std::uint8_t> data;
    // Room for every unit plus the terminator, two bytes each.
    data.reserve((units.size() + 1) * 2);
    for (const char16_t unit : units) {
        // Low byte first: L"A" becomes 41 00 00 00.
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::wstring stringFromData(std::span<const std::uint8_t> data)
{
    std::u16string units;
    // An odd trailing byte is ignored. The first zero unit ends the text, and data without a
    // terminator is read to its end.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return text::utf16ToWide(units);
}

std::vector<std::uint8_t> dwordData(std::uint32_t value)
{
    // 0x12345678 becomes 78 56 34 12.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

bool dwordFromData(std::span<const std::uint8_t> data, std::uint32_t& value)
{
    // Any length but four fails and leaves `value` unchanged.
    if (data.size() != 4)
        return false;
    value = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
            (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    return true;
}

} // namespace ormid::platform::registry
