#pragma once

// One hive of the registry in an SQLite database file: keys by parent and name (compared without
// case, kept as written), values by key and name, typed bytes. Every write is one transaction, or
// part of the batch of writes a Batch makes one; the file runs in write-ahead-log mode and waits
// for a busy file, so several connections (in this process or in others) may read and write at
// once without losing each other's writes.
//
// The keys form a tree below the hive's top key, which is nobody's sub-key whatever its row says.
// Keys are never removed, so a key id stays valid for as long as the file exists. A store object
// is safe to use from several threads.
//
// A new file and the folders made for it are for their owner only (0600 and 0700); SQLite gives
// its side files (-wal, -shm) the file's permissions. A file that an earlier version left readable
// by others is made its owner's only when it is opened, with its side files, and so is its folder
// when that is the program's own folder for the store (never a folder the user chose).
//
// Sub-keys and values are enumerated by position. A caller that keeps a Cursor for its enumeration
// gets the next position from the row after the last one read, as long as the file holds what it
// held then; any other position, or a file changed since (by this store or another connection), is
// counted from the first row. Either way the answer is that of the file as it is.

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
    class Statement;
    class Transaction;

public:
    using KeyId = std::int64_t;
    // The hive's own top key.
    static constexpr KeyId kRootKey = 1;

    // Whose the folder of the file is: one the user chose (the store leaves it as it is), or the
    // program's own folder for the store, made for it and kept for its owner only.
    enum class Folder { Chosen, Own };

    // Where an enumeration of one key stands: the position it gave last, that row, and the state of
    // the file it was read in. Read and updated by the store under its lock.
    struct Cursor {
        KeyId key = 0; // 0: nothing read yet
        std::uint32_t index = 0;
        std::int64_t row = 0;
        std::uint64_t writes = 0;      // this store's writes at the time
        std::uint32_t dataVersion = 0; // SQLite's count of the file's changes (other connections' too)
    };

    // Opens the database file (a native path), creating it and its folder when needed. ERROR_BADDB
    // when the file is no database or lacks what the store needs of its tables.
    [[nodiscard]] static std::uint32_t open(const std::string& path, std::unique_ptr<RegistryStore>& store,
                                            Folder folder = Folder::Chosen);
    // The same, and the file passes SQLite's integrity check (else ERROR_BADDB).
    [[nodiscard]] static std::uint32_t openChecked(const std::string& path, std::unique_ptr<RegistryStore>& store,
                                                   Folder folder = Folder::Chosen);
    // Renames the file and its side files to the name with `suffix` appended, or with "-2", "-3", ...
    // after the suffix where that name is taken; `keptAs` is the file's new name.
    [[nodiscard]] static std::uint32_t setAside(const std::string& path, const std::string& suffix,
                                                std::string& keptAs);

    // Makes the calls of its thread one transaction, from its construction until commit() or its
    // end (rolled back unless committed). Meanwhile other threads wait for the store. Each call
    // inside stays whole: one that fails leaves nothing of itself behind.
    class Batch {
    public:
        explicit Batch(RegistryStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Of beginning it.
        [[nodiscard]] std::uint32_t result() const { return _result; }
        [[nodiscard]] std::uint32_t commit();

    private:
        RegistryStore& _store;
        std::unique_lock<std::recursive_mutex> _guard;
        std::unique_ptr<Transaction> _transaction;
        std::uint32_t _result;
    };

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
    // The sub-key or the value at `index`: ERROR_NO_MORE_ITEMS past the last one. `cursor` (may be
    // null) is the caller's enumeration of that key.
    [[nodiscard]] std::uint32_t subKeyAt(KeyId key, std::uint32_t index, std::wstring& name, std::wstring* className,
                                         std::int64_t* lastWriteTime, Cursor* cursor = nullptr);
    [[nodiscard]] std::uint32_t valueAt(KeyId key, std::uint32_t index, std::wstring& name, std::uint32_t* type,
                                        std::vector<std::uint8_t>* data, Cursor* cursor = nullptr);
    [[nodiscard]] std::uint32_t readValue(KeyId key, std::wstring_view name, std::uint32_t& type,
                                          std::vector<std::uint8_t>& data);
    [[nodiscard]] std::uint32_t writeValue(KeyId key, std::wstring_view name, std::uint32_t type,
                                           std::span<const std::uint8_t> data);

private:
    RegistryStore(std::string path, sqlite3* db);
    [[nodiscard]] std::uint32_t initialise();
    // Switches the file to write-ahead logging: ERROR_SUCCESS, an error of SQLite's, or
    // ERROR_REGISTRY_IO_FAILED when the file system cannot hold the log's shared index.
    [[nodiscard]] std::uint32_t enableWriteAheadLog();
    [[nodiscard]] std::uint32_t execute(const char* sql);
    // The statement of that index, prepared once.
    sqlite3_stmt* prepared(int index);
    [[nodiscard]] std::uint32_t childOf(KeyId parent, const std::wstring& name, KeyId& child);
    // Steps to the row at `index` of one of the key's enumerations: with `after` from the cursor's
    // row when it is the one before and still current, else with `counting` from the first row.
    // `read` takes the row's columns (its id is the last one). Under the lock.
    template <typename Read>
    [[nodiscard]] std::uint32_t rowAt(int counting, int after, KeyId key, std::uint32_t index, Cursor* cursor,
                                      Read read);

    std::string _path;
    sqlite3* _db;
    std::recursive_mutex _lock; // held across the calls of a batch
    int _batches = 0;           // batches open (on the thread holding the lock)
    std::uint64_t _writes = 0;  // writing transactions ended, committed or not (under the lock)
    std::vector<sqlite3_stmt*> _statements;
};

// The Windows error number for an SQLite result code.
[[nodiscard]] std::uint32_t errorFromSqlite(int result);

} // namespace ormid::platform::registry
