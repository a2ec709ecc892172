#pragma once

// One hive of the registry in an SQLite database file: keys by parent and name (compared without
// case, kept as written), values by key and name, typed bytes. Every write is one transaction;
// the file runs in write-ahead-log mode and waits for a busy file, so several connections (in
// this process or in others) may read and write at once without losing each other's writes.
//
// Keys are never removed, so a key id stays valid for as long as the file exists. A store object
// is safe to use from several threads.

#include "platform/registry/Registry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ormid::platform::registry {

class RegistryStore {
public:
    using KeyId = std::int64_t;
    // The hive's own top key.
    static constexpr KeyId kRootKey = 1;

    // Opens the database file (a native path), creating it and its folder when needed.
    [[nodiscard]] static std::uint32_t open(const std::string& path, std::unique_ptr<RegistryStore>& store);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& path() const { return _path; }

    // The key at the path of names below `parent`; ERROR_FILE_NOT_FOUND when one of them does not
    // exist.
    [[nodiscard]] std::uint32_t findKey(KeyId parent, std::span<const std::wstring> names, KeyId& key);
    // The same, creating every missing key (a new one with the class name); `created` tells
    // whether the last key is new.
    [[nodiscard]] std::uint32_t createKey(KeyId parent, std::span<const std::wstring> names,
                                          std::wstring_view className, KeyId& key, bool& created);
    [[nodiscard]] std::uint32_t keyInfo(KeyId key, KeyInfo& info);
    [[nodiscard]] std::uint32_t subKeyAt(KeyId key, std::uint32_t index, std::wstring& name, std::wstring* className,
                                         std::int64_t* lastWriteTime);
    [[nodiscard]] std::uint32_t valueAt(KeyId key, std::uint32_t index, std::wstring& name, std::uint32_t* type,
                                        std::vector<std::uint8_t>* data);
    [[nodiscard]] std::uint32_t readValue(KeyId key, std::wstring_view name, std::uint32_t& type,
                                          std::vector<std::uint8_t>& data);
    [[nodiscard]] std::uint32_t writeValue(KeyId key, std::wstring_view name, std::uint32_t type,
                                           std::span<const std::uint8_t> data);

private:
    class Statement;
    class Transaction;

    RegistryStore(std::string path, sqlite3* db);
    [[nodiscard]] std::uint32_t initialise();
    // Switches the file to write-ahead logging: ERROR_SUCCESS, an error of SQLite's, or
    // ERROR_REGISTRY_IO_FAILED when the file system cannot hold the log's shared index.
    [[nodiscard]] std::uint32_t enableWriteAheadLog();
    [[nodiscard]] std::uint32_t execute(const char* sql);
    sqlite3_stmt* prepared(int index, const char* sql);
    [[nodiscard]] std::uint32_t childOf(KeyId parent, const std::wstring& name, KeyId& child);

    std::string _path;
    sqlite3* _db;
    std::mutex _lock;
    std::vector<sqlite3_stmt*> _statements;
};

// The Windows error number for an SQLite result code.
[[nodiscard]] std::uint32_t errorFromSqlite(int result);

} // namespace ormid::platform::registry
