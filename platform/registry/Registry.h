#pragma once

// The registry: a tree of keys holding typed values, with the semantics the system relies on.
// - Key and value names compare without regard to case and keep the case they were created with.
//   A sub-key path names one key per element, separated by "\"; key names cannot hold "\", value
//   names can. The empty value name is the key's default value.
// - Values are typed bytes: the store keeps what it is given. REG_SZ holds UTF-16 (little endian)
//   text with its terminating null, so a three-character text is 8 bytes (stringData).
// - Sub-keys enumerate in the order of their names compared without case, values in the order in
//   which they were first written.
// - HKEY_CURRENT_USER lives in an SQLite database file (registryFilePath): every write is one
//   transaction, and several programs may use the file at once without losing each other's writes.
//   Every other root is an empty hive that can be read but not written.
// - Functions return Windows error numbers (platform/kernel/Errors.h): ERROR_SUCCESS,
//   ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_ACCESS_DENIED for a write that the
//   handle's access or the hive does not allow, ERROR_INVALID_HANDLE for a handle that is not open,
//   ERROR_INVALID_PARAMETER for a bad argument, ERROR_BAD_PATHNAME for a malformed path,
//   ERROR_NO_MORE_ITEMS past the end of an enumeration.
// Every function may be called from any thread.

#include "platform/kernel/Errors.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ormid::platform::registry {

// An open key: a value naming an entry of the process's key table, or a predefined root.
class KeyHandle {
public:
    constexpr KeyHandle() = default;
    constexpr explicit KeyHandle(std::uint32_t value) : _value(value) {}
    constexpr std::uint32_t value() const { return _value; }
    constexpr explicit operator bool() const { return _value != 0; }
    friend constexpr auto operator<=>(KeyHandle, KeyHandle) = default;

private:
    std::uint32_t _value = 0;
};

// The predefined roots; always open, closing them does nothing.
inline constexpr KeyHandle HKEY_CLASSES_ROOT{0x80000000};
inline constexpr KeyHandle HKEY_CURRENT_USER{0x80000001};
inline constexpr KeyHandle HKEY_LOCAL_MACHINE{0x80000002};
inline constexpr KeyHandle HKEY_USERS{0x80000003};
inline constexpr KeyHandle HKEY_PERFORMANCE_DATA{0x80000004};
inline constexpr KeyHandle HKEY_CURRENT_CONFIG{0x80000005};
inline constexpr KeyHandle HKEY_DYN_DATA{0x80000006};
inline constexpr KeyHandle HKEY_CURRENT_USER_LOCAL_SETTINGS{0x80000007};
inline constexpr KeyHandle HKEY_PERFORMANCE_TEXT{0x80000050};
inline constexpr KeyHandle HKEY_PERFORMANCE_NLSTEXT{0x80000060};

bool isPredefinedKey(KeyHandle key);

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_LINK = 6;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_RESOURCE_LIST = 8;
inline constexpr std::uint32_t REG_QWORD = 11;

// Access rights of a key handle.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x1;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x2;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x4;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x8;
inline constexpr std::uint32_t KEY_NOTIFY = 0x10;
inline constexpr std::uint32_t KEY_CREATE_LINK = 0x20;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_EXECUTE = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Options of a created key (a volatile key is kept like any other here).
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_OPTION_VOLATILE = 1;

// What createKey did.
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// The variable naming the database file of HKEY_CURRENT_USER; when it is not set (or empty) the
// file is "Ormid/registry.db" in the user's configuration folder.
inline constexpr char kRegistryFileVariable[] = "ORMID_REGISTRY_FILE";
std::wstring registryFilePath();

// What opening the current user's store at the program's start found.
struct StoreCheck {
    enum class Outcome {
        Ready,       // the store opened and is sound
        Replaced,    // the file was damaged or no store: it was kept aside and a new store made
        Unavailable, // no store can be had: nothing will be kept
    };
    Outcome outcome = Outcome::Ready;
    std::wstring path;        // the store's file
    std::wstring damagedPath; // where the damaged file was kept (Replaced, or Unavailable after it)
    std::uint32_t error = 0;  // what was wrong with the file (Replaced), or why there is none (Unavailable)
};

// Opens the store of HKEY_CURRENT_USER and checks that its file is sound. A file that is no store
// or that is damaged is kept aside under its name followed by ".damaged-" and the UTC date and time
// (with its side files), and a new empty store takes its place. For the program's start, before the
// settings are read.
StoreCheck checkCurrentUserStore();

class RegistryStore;
class StoreBatch;

// Makes this thread's writes to the hive of `key` one transaction: they take effect together at
// commit(), or not at all (a transaction that ends uncommitted is rolled back). Meanwhile other
// threads wait for the hive. Transactions may nest; only the outermost commits.
class HiveTransaction {
public:
    explicit HiveTransaction(KeyHandle key);
    ~HiveTransaction();
    HiveTransaction(const HiveTransaction&) = delete;
    HiveTransaction& operator=(const HiveTransaction&) = delete;

    // Of beginning it: ERROR_ACCESS_DENIED for a hive that cannot be written, the handle's or the
    // store's error otherwise.
    [[nodiscard]] std::uint32_t result() const { return _result; }
    [[nodiscard]] std::uint32_t commit();

private:
    std::shared_ptr<RegistryStore> _store;
    std::unique_ptr<StoreBatch> _batch;
    std::uint32_t _result;
};

// Opens a predefined root of a machine: the local one when `machine` is empty or names this
// computer (with or without a leading "\\"); ERROR_BAD_NETPATH for any other machine.
[[nodiscard]] std::uint32_t connectRegistry(std::wstring_view machine, KeyHandle root, KeyHandle& result);

// Opens the key at `subKey` below `parent` (the parent itself, as a new handle, when `subKey` is
// empty). A "\" at the end of the path is ignored.
[[nodiscard]] std::uint32_t openKey(KeyHandle parent, std::wstring_view subKey, std::uint32_t access,
                                    KeyHandle& result);

// Opens the key, creating it and every missing key on its path in one transaction. The parent
// needs KEY_CREATE_SUB_KEY. The class name is kept for a new key only.
[[nodiscard]] std::uint32_t createKey(KeyHandle parent, std::wstring_view subKey, std::wstring_view className,
                                      std::uint32_t options, std::uint32_t access, KeyHandle& result,
                                      std::uint32_t* disposition = nullptr);

[[nodiscard]] std::uint32_t closeKey(KeyHandle key);

// Owns one key handle and closes it on destruction.
class UniqueKey {
public:
    UniqueKey() = default;
    explicit UniqueKey(KeyHandle key) : _key(key) {}
    UniqueKey(UniqueKey&& other) noexcept : _key(std::exchange(other._key, KeyHandle())) {}
    UniqueKey& operator=(UniqueKey&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other._key, KeyHandle()));
        return *this;
    }
    UniqueKey(const UniqueKey&) = delete;
    UniqueKey& operator=(const UniqueKey&) = delete;
    ~UniqueKey() { reset(); }

    KeyHandle get() const { return _key; }
    explicit operator bool() const { return static_cast<bool>(_key); }
    void reset(KeyHandle key = KeyHandle())
    {
        if (_key)
            (void)closeKey(_key); // a key it owns is open, and closing an open one cannot fail
        _key = key;
    }

private:
    KeyHandle _key;
};

struct KeyInfo {
    std::wstring className;
    std::uint32_t subKeys = 0;
    std::uint32_t values = 0;
    std::uint32_t securityDescriptorSize = 0;
    std::int64_t lastWriteTime = 0; // a FILETIME
};

[[nodiscard]] std::uint32_t queryInfoKey(KeyHandle key, KeyInfo& info);

// The sub-key at `index` (needs KEY_ENUMERATE_SUB_KEYS); ERROR_NO_MORE_ITEMS past the last one.
[[nodiscard]] std::uint32_t enumKey(KeyHandle key, std::uint32_t index, std::wstring& name,
                                    std::wstring* className = nullptr, std::int64_t* lastWriteTime = nullptr);

// The value at `index` (needs KEY_QUERY_VALUE); ERROR_NO_MORE_ITEMS past the last one.
[[nodiscard]] std::uint32_t enumValue(KeyHandle key, std::uint32_t index, std::wstring& name,
                                      std::uint32_t* type = nullptr, std::vector<std::uint8_t>* data = nullptr);

// The type and bytes of the named value (needs KEY_QUERY_VALUE); ERROR_FILE_NOT_FOUND when there is
// no such value.
[[nodiscard]] std::uint32_t queryValue(KeyHandle key, std::wstring_view name, std::uint32_t& type,
                                       std::vector<std::uint8_t>& data);

// Creates or replaces the named value (needs KEY_SET_VALUE) in one transaction.
[[nodiscard]] std::uint32_t setValue(KeyHandle key, std::wstring_view name, std::uint32_t type,
                                     std::span<const std::uint8_t> data);

// The bytes of a REG_SZ value: UTF-16 little endian with the terminating null.
std::vector<std::uint8_t> stringData(std::wstring_view text);
// The text of REG_SZ bytes: up to the first null, within the bytes given (an odd last byte is not
// part of a character).
std::wstring stringFromData(std::span<const std::uint8_t> data);
// The bytes of a REG_DWORD value (little endian).
std::vector<std::uint8_t> dwordData(std::uint32_t value);
// The number in REG_DWORD bytes; false unless there are exactly four.
[[nodiscard]] bool dwordFromData(std::span<const std::uint8_t> data, std::uint32_t& value);

} // namespace ormid::platform::registry
