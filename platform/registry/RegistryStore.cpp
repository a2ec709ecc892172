#include "platform/registry/RegistryStore.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Time.h"
#include "platform/system/FileErrors.h"
#include "platform/text/CodePage.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ormid::platform::registry {

namespace {

// How long a write waits for another connection's transaction before it gives up.
constexpr int kBusyTimeoutMs = 10000;
// How long a busy switch to write-ahead logging rests before it tries again.
constexpr int kBusyRetryStepMs = 2;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS registry_keys("
                                "  id INTEGER PRIMARY KEY,"
                                "  parent INTEGER NOT NULL,"
                                "  name TEXT NOT NULL,"
                                "  fold TEXT NOT NULL,"
                                "  class TEXT NOT NULL,"
                                "  written INTEGER NOT NULL,"
                                "  UNIQUE(parent, fold));"
                                "CREATE TABLE IF NOT EXISTS registry_values("
                                "  id INTEGER PRIMARY KEY,"
                                "  key INTEGER NOT NULL,"
                                "  name TEXT NOT NULL,"
                                "  fold TEXT NOT NULL,"
                                "  type INTEGER NOT NULL,"
                                "  data BLOB NOT NULL,"
                                "  UNIQUE(key, fold));"
                                // Values enumerate in the order of their ids within their key.
                                "CREATE INDEX IF NOT EXISTS registry_values_order ON registry_values(key, id);";

// The prepared statements, by index.
enum StatementIndex {
    kInsertRoot,
    kChild,
    kInsertKey,
    kTouchKey,
    kKeyRow,
    kCountKeys,
    kCountValues,
    kSubKeyAt,
    kSubKeyAfter,
    kValueAt,
    kValueAfter,
    kReadValue,
    kWriteValue,
    kIntegrityCheck,
    kStatementCount
};

// The hive's top key is nobody's sub-key: a row that names it as a child (or as its own parent)
// would make the tree a circle.
const char* const kStatementText[kStatementCount] = {
    "INSERT OR IGNORE INTO registry_keys(id, parent, name, fold, class, written) VALUES(1, 0, '', '', '', ?1)",
    "SELECT id FROM registry_keys WHERE parent = ?1 AND fold = ?2 AND id <> 1",
    "INSERT INTO registry_keys(parent, name, fold, class, written) VALUES(?1, ?2, ?3, ?4, ?5)",
    "UPDATE registry_keys SET written = ?1 WHERE id = ?2",
    "SELECT class, written FROM registry_keys WHERE id = ?1",
    "SELECT count(*) FROM registry_keys WHERE parent = ?1 AND id <> 1",
    "SELECT count(*) FROM registry_values WHERE key = ?1",
    "SELECT name, class, written, id FROM registry_keys WHERE parent = ?1 AND id <> 1 ORDER BY fold, id "
    "LIMIT 1 OFFSET ?2",
    "SELECT name, class, written, id FROM registry_keys WHERE parent = ?1 AND id <> 1 "
    "AND (fold, id) > (SELECT fold, id FROM registry_keys WHERE id = ?2) ORDER BY fold, id LIMIT 1",
    "SELECT name, type, data, id FROM registry_values WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
    "SELECT name, type, data, id FROM registry_values WHERE key = ?1 AND id > ?2 ORDER BY id LIMIT 1",
    "SELECT type, data FROM registry_values WHERE key = ?1 AND fold = ?2",
    // One statement over two lines.
    ("INSERT INTO registry_values(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
     "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data"),
    "PRAGMA integrity_check",
};

// Who may use a new store file and the folders made for it: its owner only.
constexpr mode_t kFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kFolderMode = S_IRWXU;

// The side files SQLite keeps beside a database file.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// Makes the folder and every missing folder above it, each for its owner only.
[[nodiscard]] std::uint32_t createPrivateFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return ERROR_SUCCESS;
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (const std::uint32_t result = createPrivateFolders(folder.parent_path()))
            return result;
    }
    if (::mkdir(folder.c_str(), kFolderMode) == 0)
        return ERROR_SUCCESS;
    const int failure = errno;
    if (failure == EEXIST && !std::filesystem::is_directory(folder, error))
        return system::errorFromErrno(ENOTDIR);
    return failure == EEXIST ? ERROR_SUCCESS : system::errorFromErrno(failure);
}

// Creates the file, empty and for its owner only, unless it exists.
[[nodiscard]] std::uint32_t createPrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd >= 0) {
        ::close(fd);
        return ERROR_SUCCESS;
    }
    return errno == EEXIST ? ERROR_SUCCESS : system::errorFromErrno(errno);
}

// Takes the group's and others' permissions from a file or folder of the store that an earlier
// version left readable by them (a file of 0644, a folder of 0755). A symbolic link is followed only
// where `followLink`; anything but a file or a folder is left alone. One that is not the user's own
// cannot be changed: it stays as it is, and the store works all the same.
void keepForOwner(const std::string& path, bool followLink)
{
    struct stat status {};
    if ((followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
        return;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return;
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        (void)::chmod(path.c_str(), status.st_mode & 07777 & ~(S_IRWXG | S_IRWXO));
}

// The file, then the side files SQLite keeps beside it (beside the file a link leads to, where
// SQLite keeps them), before SQLite opens it: the side files it makes later take the file's
// permissions.
void keepFilesForOwner(const std::string& path)
{
    keepForOwner(path, true);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    const std::string base = error ? path : target.string();
    for (const char* side : kSideFiles)
        keepForOwner(base + side, false);
}

bool exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// SQLite's count of the changes to the file, other connections' included, as of this connection's
// last read of it.
[[nodiscard]] bool dataVersion(sqlite3* db, std::uint32_t& version)
{
    unsigned int read = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &read) != SQLITE_OK)
        return false;
    version = read;
    return true;
}

std::string utf8(std::wstring_view text) { return text::wideToAnsi(text); }
std::string folded(std::wstring_view name) { return text::wideToAnsi(text::toUpper(name)); }

std::wstring columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text::ansiToWide(std::string_view(text, sqlite3_column_bytes(statement, column))) : std::wstring();
}

std::vector<std::uint8_t> columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
}

} // namespace

[[nodiscard]] std::uint32_t errorFromSqlite(int result)
{
    switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return platform::ERROR_BUSY;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_FULL: return platform::ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    default: return ERROR_REGISTRY_IO_FAILED;
    }
}

// A prepared statement in use: bound on the way in, reset on the way out.
class RegistryStore::Statement {
public:
    Statement(RegistryStore& store, int index) : _statement(store.prepared(index)) {}
    ~Statement()
    {
        if (_statement) {
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return _statement != nullptr; }
    sqlite3_stmt* get() const { return _statement; }

    Statement& bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(_statement, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty())
            sqlite3_bind_zeroblob(_statement, index, 0); // an empty blob, not NULL
        else
            sqlite3_bind_blob(_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return _statement ? sqlite3_step(_statement) : SQLITE_MISUSE; }

private:
    sqlite3_stmt* _statement;
};

// An immediate (writing) or deferred (reading) transaction, rolled back unless committed. Inside a
// batch it is a savepoint of the batch's transaction instead, so that a call that fails leaves
// nothing of itself behind while the batch goes on.
class RegistryStore::Transaction {
public:
    Transaction(RegistryStore& store, bool write) : _store(store), _write(write), _nested(store._batches > 0)
    {
        if (!_nested)
            _result = store.execute(write ? "BEGIN IMMEDIATE" : "BEGIN");
        else if (sqlite3_get_autocommit(store._db))
            // SQLite has rolled the batch back (it does on some failures): nothing more may be written
            // outside it.
            _result = ERROR_REGISTRY_IO_FAILED;
        else
            _result = store.execute("SAVEPOINT call");
    }
    ~Transaction()
    {
        if (_result == ERROR_SUCCESS && !_committed)
            // A failed rollback leaves SQLite to roll back when the connection ends.
            (void)_store.execute(_nested ? "ROLLBACK TO call; RELEASE call" : "ROLLBACK");
        // What was read before may have moved, whether the writes stay or not.
        if (_write)
            ++_store._writes;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] std::uint32_t result() const { return _result; }
    [[nodiscard]] std::uint32_t commit()
    {
        const std::uint32_t result = _store.execute(_nested ? "RELEASE call" : "COMMIT");
        _committed = result == ERROR_SUCCESS;
        return result;
    }

private:
    RegistryStore& _store;
    bool _write;
    bool _nested;
    std::uint32_t _result = ERROR_SUCCESS;
    bool _committed = false;
};

RegistryStore::Batch::Batch(RegistryStore& store)
    : _store(store),
      _guard(store._lock),
      _transaction(std::make_unique<Transaction>(store, true)),
      _result(_transaction->result())
{
    if (_result == ERROR_SUCCESS)
        ++_store._batches;
}

RegistryStore::Batch::~Batch()
{
    _transaction.reset();
    if (_result == ERROR_SUCCESS)
        --_store._batches;
}

std::uint32_t RegistryStore::Batch::commit()
{
    if (_result != ERROR_SUCCESS)
        return _result;
    return _transaction->commit();
}

std::uint32_t RegistryStore::open(const std::string& path, std::unique_ptr<RegistryStore>& store, Folder folder)
{
    store.reset();
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        if (const std::uint32_t result = createPrivateFolders(file.parent_path()))
            return result;
        if (folder == Folder::Own)
            keepForOwner(file.parent_path().string(), true);
    }
    if (const std::uint32_t result = createPrivateFile(path))
        return result;
    keepFilesForOwner(path);
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        sqlite3_close(db);
        return errorFromSqlite(opened);
    }
    std::unique_ptr<RegistryStore> opening(new RegistryStore(path, db));
    if (const std::uint32_t result = opening->initialise())
        return result;
    store = std::move(opening);
    return ERROR_SUCCESS;
}

std::uint32_t RegistryStore::openChecked(const std::string& path, std::unique_ptr<RegistryStore>& store,
                                         Folder folder)
{
    std::unique_ptr<RegistryStore> opening;
    if (const std::uint32_t result = open(path, opening, folder))
        return result;
    {
        // No lock: nobody else knows the store yet.
        Statement check(*opening, kIntegrityCheck);
        const int stepped = check.step();
        if (stepped != SQLITE_ROW)
            return stepped == SQLITE_DONE ? ERROR_BADDB : errorFromSqlite(stepped);
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!answer || std::string_view(answer) != "ok")
            return ERROR_BADDB;
    }
    store = std::move(opening);
    return ERROR_SUCCESS;
}

std::uint32_t RegistryStore::setAside(const std::string& path, const std::string& suffix, std::string& keptAs)
{
    std::string target = path + suffix;
    for (int attempt = 2; exists(target) || exists(target + "-wal"); ++attempt)
        target = path + suffix + "-" + std::to_string(attempt);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return system::errorFromErrno(errno);
    keptAs = target;
    // The log belongs to the file: left behind, it would be read into the new file of that name.
    for (const char* side : kSideFiles) {
        const std::string from = path + side;
        if (exists(from) && ::rename(from.c_str(), (target + side).c_str()) != 0)
            return system::errorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

RegistryStore::RegistryStore(std::string path, sqlite3* db)
    : _path(std::move(path)), _db(db), _statements(kStatementCount, nullptr)
{}

RegistryStore::~RegistryStore()
{
    for (sqlite3_stmt* statement : _statements)
        sqlite3_finalize(statement);
    sqlite3_close(_db);
}

std::uint32_t RegistryStore::execute(const char* sql)
{
    return errorFromSqlite(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr));
}

sqlite3_stmt* RegistryStore::prepared(int index)
{
    sqlite3_stmt*& statement = _statements[static_cast<std::size_t>(index)];
    if (!statement &&
        sqlite3_prepare_v3(_db, kStatementText[index], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        statement = nullptr;
    return statement;
}

std::uint32_t RegistryStore::enableWriteAheadLog()
{
    // While another connection switches a new file to write-ahead logging, the switch here answers
    // SQLITE_BUSY at once (SQLite calls no busy handler for that lock), so it is retried within the
    // busy time-out. It cannot run inside a transaction.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(_db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
        std::string mode;
        if (result == SQLITE_OK) {
            result = sqlite3_step(statement);
            if (result == SQLITE_ROW)
                mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        if (result == SQLITE_ROW)
            // A file system without the shared memory WAL needs keeps the old mode.
            return mode == "wal" ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
        if ((result & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
            return errorFromSqlite(result);
        sqlite3_sleep(kBusyRetryStepMs);
    }
}

std::uint32_t RegistryStore::initialise()
{
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // Write-ahead logging lets readers and one writer work at once; each commit stays atomic.
    if (const std::uint32_t result = enableWriteAheadLog())
        return result;
    if (const std::uint32_t result = execute("PRAGMA synchronous=NORMAL"))
        return result;
    // No lock: nobody else knows the store yet. (The key table opens stores under its own lock,
    // and a batch takes the table's lock while it holds the store's.)
    Transaction transaction(*this, true);
    if (transaction.result())
        return transaction.result();
    // Tables that lack a column the store indexes, reads or writes make a file of another kind.
    const auto kindOfFile = [this] {
        const int error = sqlite3_errcode(_db);
        return (error & 0xFF) == SQLITE_ERROR ? ERROR_BADDB : errorFromSqlite(error);
    };
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return kindOfFile();
    for (int index = 0; index < kStatementCount; ++index) {
        if (!prepared(index))
            return kindOfFile();
    }
    {
        Statement root(*this, kInsertRoot);
        root.bind(1, kernel::getSystemTimeAsFileTime());
        if (root.step() != SQLITE_DONE)
            return errorFromSqlite(sqlite3_errcode(_db));
    }
    return transaction.commit();
}

std::uint32_t RegistryStore::childOf(KeyId parent, const std::wstring& name, KeyId& child)
{
    Statement statement(*this, kChild);
    statement.bind(1, parent).bind(2, folded(name));
    const int stepped = statement.step();
    if (stepped == SQLITE_ROW) {
        child = sqlite3_column_int64(statement.get(), 0);
        return ERROR_SUCCESS;
    }
    return stepped == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFromSqlite(stepped);
}

std::uint32_t RegistryStore::findKey(KeyId parent, std::span<const std::wstring> names, KeyId& key)
{
    std::lock_guard guard(_lock);
    Transaction transaction(*this, false);
    if (transaction.result())
        return transaction.result();
    KeyId current = parent;
    for (const std::wstring& name : names) {
        if (const std::uint32_t result = childOf(current, name, current))
            return result;
    }
    key = current;
    return ERROR_SUCCESS;
}

std::uint32_t RegistryStore::createKey(KeyId parent, std::span<const std::wstring> names, std::wstring_view className,
                                       KeyId& key, bool& created)
{
    std::lock_guard guard(_lock);
    Transaction transaction(*this, true);
    if (transaction.result())
        return transaction.result();
    const std::int64_t now = kernel::getSystemTimeAsFileTime();
    KeyId current = parent;
    created = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint32_t found = childOf(current, names[i], current);
        if (found == ERROR_SUCCESS) {
            created = false;
            continue;
        }
        if (found != ERROR_FILE_NOT_FOUND)
            return found;
        const bool last = i + 1 == names.size();
        {
            Statement insert(*this, kInsertKey);
            insert.bind(1, current).bind(2, utf8(names[i])).bind(3, folded(names[i]));
            insert.bind(4, last ? utf8(className) : std::string()).bind(5, now);
            if (insert.step() != SQLITE_DONE)
                return errorFromSqlite(sqlite3_errcode(_db));
        }
        {
            // A new sub-key counts as a write of its parent.
            Statement touch(*this, kTouchKey);
            touch.bind(1, now).bind(2, current);
            if (touch.step() != SQLITE_DONE)
                return errorFromSqlite(sqlite3_errcode(_db));
        }
        current = sqlite3_last_insert_rowid(_db);
        created = true;
    }
    if (const std::uint32_t result = transaction.commit())
        return result;
    key = current;
    return ERROR_SUCCESS;
}

std::uint32_t RegistryStore::keyInfo(KeyId key, KeyInfo& info)
{
    std::lock_guard guard(_lock);
    Transaction transaction(*this, false);
    if (transaction.result())
        return transaction.result();
    KeyInfo read;
    {
        Statement row(*this, kKeyRow);
        row.bind(1, key);
        const int stepped = row.step();
        if (stepped != SQLITE_ROW)
            return stepped == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFromSqlite(stepped);
        read.className = columnText(row.get(), 0);
        read.lastWriteTime = sqlite3_column_int64(row.get(), 1);
    }
    const auto count = [this, key](int index, std::uint32_t& out) {
        Statement statement(*this, index);
        statement.bind(1, key);
        const int stepped = statement.step();
        if (stepped != SQLITE_ROW)
            return errorFromSqlite(stepped);
        out = static_cast<std::uint32_t>(sqlite3_column_int64(statement.get(), 0));
        return ERROR_SUCCESS;
    };
    if (const std::uint32_t result = count(kCountKeys, read.subKeys))
        return result;
    if (const std::uint32_t result = count(kCountValues, read.values))
        return result;
    info = std::move(read);
    return ERROR_SUCCESS;
}

template <typename Read>
std::uint32_t RegistryStore::rowAt(int counting, int after, KeyId key, std::uint32_t index, Cursor* cursor, Read read)
{
    // The row of a statement stepped, with the state of the file it read (its read transaction is
    // still open on a row, and the data version stays that of its read after the last row).
    const auto take = [&](Statement& statement, int stepped) {
        if (stepped != SQLITE_ROW)
            return stepped == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : errorFromSqlite(stepped);
        read(statement.get());
        std::uint32_t version = 0;
        if (cursor && dataVersion(_db, version)) {
            const int idColumn = sqlite3_column_count(statement.get()) - 1;
            *cursor = Cursor{key, index, sqlite3_column_int64(statement.get(), idColumn), _writes, version};
        } else if (cursor) {
            *cursor = Cursor();
        }
        return ERROR_SUCCESS;
    };
    if (cursor && cursor->key == key && index == cursor->index + 1 && index != 0) {
        Statement next(*this, after);
        next.bind(1, key).bind(2, cursor->row);
        const int stepped = next.step();
        std::uint32_t version = 0;
        const bool current = dataVersion(_db, version) && version == cursor->dataVersion && _writes == cursor->writes;
        if ((stepped == SQLITE_ROW || stepped == SQLITE_DONE) && current)
            return take(next, stepped);
    }
    Statement counted(*this, counting);
    counted.bind(1, key).bind(2, static_cast<std::int64_t>(index));
    return take(counted, counted.step());
}

std::uint32_t RegistryStore::subKeyAt(KeyId key, std::uint32_t index, std::wstring& name, std::wstring* className,
                                      std::int64_t* lastWriteTime, Cursor* cursor)
{
    std::lock_guard guard(_lock);
    return rowAt(kSubKeyAt, kSubKeyAfter, key, index, cursor, [&](sqlite3_stmt* row) {
        name = columnText(row, 0);
        if (className)
            *className = columnText(row, 1);
        if (lastWriteTime)
            *lastWriteTime = sqlite3_column_int64(row, 2);
    });
}

std::uint32_t RegistryStore::valueAt(KeyId key, std::uint32_t index, std::wstring& name, std::uint32_t* type,
                                     std::vector<std::uint8_t>* data, Cursor* cursor)
{
    std::lock_guard guard(_lock);
    return rowAt(kValueAt, kValueAfter, key, index, cursor, [&](sqlite3_stmt* row) {
        name = columnText(row, 0);
        if (type)
            *type = static_cast<std::uint32_t>(sqlite3_column_int64(row, 1));
        if (data)
            *data = columnBytes(row, 2);
    });
}

std::uint32_t RegistryStore::readValue(KeyId key, std::wstring_view name, std::uint32_t& type,
                                       std::vector<std::uint8_t>& data)
{
    std::lock_guard guard(_lock);
    Statement statement(*this, kReadValue);
    statement.bind(1, key).bind(2, folded(name));
    const int stepped = statement.step();
    if (stepped != SQLITE_ROW)
        return stepped == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFromSqlite(stepped);
    type = static_cast<std::uint32_t>(sqlite3_column_int64(statement.get(), 0));
    data = columnBytes(statement.get(), 1);
    return ERROR_SUCCESS;
}

std::uint32_t RegistryStore::writeValue(KeyId key, std::wstring_view name, std::uint32_t type,
                                        std::span<const std::uint8_t> data)
{
    std::lock_guard guard(_lock);
    Transaction transaction(*this, true);
    if (transaction.result())
        return transaction.result();
    {
        Statement touch(*this, kTouchKey);
        touch.bind(1, kernel::getSystemTimeAsFileTime()).bind(2, key);
        if (touch.step() != SQLITE_DONE)
            return errorFromSqlite(sqlite3_errcode(_db));
        if (sqlite3_changes(_db) == 0)
            return ERROR_FILE_NOT_FOUND;
    }
    {
        // A value written again keeps the name it was created with.
        Statement write(*this, kWriteValue);
        write.bind(1, key).bind(2, utf8(name)).bind(3, folded(name)).bind(4, static_cast<std::int64_t>(type));
        write.bind(5, data);
        if (write.step() != SQLITE_DONE)
            return errorFromSqlite(sqlite3_errcode(_db));
    }
    return transaction.commit();
}

} // namespace ormid::platform::registry
