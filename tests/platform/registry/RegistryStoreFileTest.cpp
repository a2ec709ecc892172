// The settings store's file: who may read it, what the program's start does with a file that is
// damaged or no store, rows that would make the tree a circle, and writes made one transaction.

#include "platform/kernel/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace platform = ormid::platform;
namespace fs = std::filesystem;
using namespace platform::registry;

namespace {

std::string readBytes(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

mode_t permissions(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
    return status.st_mode & 07777;
}

// A umask for the test's lifetime.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : _previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t _previous;
};

// Another program's connection to a store file in write-ahead-log mode, with one write made, open
// until its end: its side files stay.
class OtherProgram {
public:
    explicit OtherProgram(const fs::path& file)
    {
        EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(_db, "PRAGMA journal_mode=WAL; UPDATE registry_keys SET written = 1 WHERE id = 1",
                                          nullptr, nullptr, nullptr));
    }
    ~OtherProgram() { sqlite3_close(_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    sqlite3* _db = nullptr;
};

// HKEY_CURRENT_USER in a file of the test's own, which the test may prepare before the store sees it.
class StoreFileTest : public ::testing::Test {
public: // the cases of a table prepare the file through the fixture
    StoreFileTest() { useFile("Ormid"); }

    // The store's file in the folder of that name (each case of a table has its own).
    void useFile(const std::string& folder)
    {
        _file = _folder.path() / folder / "registry.db";
        _environment.set(kRegistryFileVariable, _file.string());
    }
    const fs::path& file() const { return _file; }

    // Lets go of the store's file, as the end of the program does.
    void release()
    {
        const fs::path kept = _file;
        useFile("elsewhere");
        KeyInfo info;
        ASSERT_EQ(0u, queryInfoKey(HKEY_CURRENT_USER, info));
        _file = kept;
        _environment.set(kRegistryFileVariable, _file.string());
    }

    // A store holding one value, Software\Test "Kept", closed again.
    void makeStore()
    {
        std::unique_ptr<RegistryStore> store;
        ASSERT_EQ(0u, RegistryStore::open(file().string(), store));
        RegistryStore::KeyId key = 0;
        bool created = false;
        ASSERT_EQ(0u, store->createKey(RegistryStore::kRootKey, std::vector<std::wstring>{L"Software", L"Test"}, L"",
                                       key, created));
        ASSERT_EQ(0u, store->writeValue(key, L"Kept", REG_SZ, stringData(L"yes")));
    }

    // The files of the folder the store lives in.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file().parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::uint32_t writeValue(std::wstring_view path, std::wstring_view name, std::wstring_view text)
    {
        KeyHandle key;
        if (const std::uint32_t result = createKey(HKEY_CURRENT_USER, path, L"", 0, KEY_ALL_ACCESS, key))
            return result;
        const UniqueKey owned(key);
        return setValue(key, name, REG_SZ, stringData(text));
    }
    static std::optional<std::wstring> readValue(std::wstring_view path, std::wstring_view name)
    {
        KeyHandle key;
        if (openKey(HKEY_CURRENT_USER, path, KEY_READ, key))
            return std::nullopt;
        const UniqueKey owned(key);
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        if (queryValue(key, name, type, data))
            return std::nullopt;
        return stringFromData(data);
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    fs::path _file;
};

TEST_F(StoreFileTest, TheFileItsSideFilesAndTheFoldersMadeForThemAreTheOwnersOnly)
{
    const ScopedUmask usual(022);
    ASSERT_EQ(0u, writeValue(L"Software\\Test", L"Value", L"text"));
    EXPECT_EQ(0700u, permissions(file().parent_path()));
    EXPECT_EQ(0600u, permissions(file()));
    EXPECT_EQ(0600u, permissions(file().string() + "-wal"));
    EXPECT_EQ(0600u, permissions(file().string() + "-shm"));
    EXPECT_EQ(0700u, permissions(_folder.path())) << "a folder that was there keeps its permissions";
}

// A store an earlier version made, readable by everybody: the file 0644 in a folder of 0755, its side
// files either made anew or left 0644 by that version still running. Opened at the start, the file
// and its side files become the owner's only, and so does the folder when it is the program's own
// folder for the store; a folder the user chose, and every folder above, stay as they are.
TEST_F(StoreFileTest, AStoreFromAnEarlierVersionIsTheOwnersOnlyOnceOpened)
{
    const ScopedUmask usual(022);
    struct Case {
        const char* name;
        bool ownFolder;     // $XDG_CONFIG_HOME/Ormid, else a folder the environment names
        bool earlierRuns;   // the earlier version has the file open, with its side files
    };
    const Case cases[] = {
        {"own folder", true, false},
        {"own folder, earlier version running", true, true},
        {"chosen folder", false, false},
        {"chosen folder, earlier version running", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path above = _folder.path() / c.name;
        const fs::path store = above / (c.ownFolder ? "Ormid" : "Chosen") / "registry.db";
        fs::create_directories(store.parent_path());
        if (c.ownFolder) {
            _environment.unset(kRegistryFileVariable);
            _environment.set("XDG_CONFIG_HOME", above.string());
        } else {
            _environment.set(kRegistryFileVariable, store.string());
        }
        _file = store;
        makeStore();
        for (const fs::path& made : {above, store.parent_path(), store})
            ASSERT_EQ(0, ::chmod(made.c_str(), fs::is_directory(made) ? 0755 : 0644));
        std::optional<OtherProgram> earlier;
        if (c.earlierRuns) {
            earlier.emplace(store);
            ASSERT_EQ(0644u, permissions(store.string() + "-wal"));
            ASSERT_EQ(0644u, permissions(store.string() + "-shm"));
        }

        EXPECT_EQ(StoreCheck::Outcome::Ready, checkCurrentUserStore().outcome);
        ASSERT_EQ(0u, writeValue(L"Software\\Test", L"Value", L"text"));
        EXPECT_EQ(L"yes", readValue(L"Software\\Test", L"Kept"));
        EXPECT_EQ(0600u, permissions(store));
        EXPECT_EQ(0600u, permissions(store.string() + "-wal"));
        EXPECT_EQ(0600u, permissions(store.string() + "-shm"));
        EXPECT_EQ(c.ownFolder ? 0700u : 0755u, permissions(store.parent_path()));
        EXPECT_EQ(0755u, permissions(above)) << "a folder above is never changed";
    }
}

TEST_F(StoreFileTest, ASoundStoreIsReadyAndKeepsItsValues)
{
    makeStore();
    const StoreCheck check = checkCurrentUserStore();
    EXPECT_EQ(StoreCheck::Outcome::Ready, check.outcome);
    EXPECT_EQ(file().wstring(), check.path);
    EXPECT_EQ(L"yes", readValue(L"Software\\Test", L"Kept"));
    EXPECT_EQ((std::vector<std::string>{"registry.db", "registry.db-shm", "registry.db-wal"}), files());
}

// A file that is no store, or a damaged one, is kept aside with its bytes and a new store takes
// its place.
TEST_F(StoreFileTest, ADamagedFileIsKeptAsideAndANewStoreTakesItsPlace)
{
    struct Case {
        const char* name;
        std::function<void(StoreFileTest&)> damage;
        // A database is kept with this table (SQLite may have changed its header); anything else byte
        // for byte.
        const char* table = nullptr;
    };
    const Case cases[] = {
        {"random bytes",
         [](StoreFileTest& test) {
             std::string bytes;
             for (int i = 0; i < 8192; ++i)
                 bytes += static_cast<char>((i * 7919 + 13) % 256);
             writeBytes(test.file(), bytes);
         }},
        {"a text file", [](StoreFileTest& test) { writeBytes(test.file(), "[Settings]\nDebug.Logging=1\n"); }},
        {"a store cut short",
         [](StoreFileTest& test) {
             test.makeStore();
             ASSERT_TRUE(ormid::testing::executeStatements(test.file().string(), "PRAGMA wal_checkpoint(TRUNCATE)"));
             std::string bytes = readBytes(test.file());
             ASSERT_GT(bytes.size(), 4096u * 3);
             fs::remove(test.file().string() + "-wal");
             fs::remove(test.file().string() + "-shm");
             bytes.resize(bytes.size() / 2 + 100);
             writeBytes(test.file(), bytes);
         }},
        {"a database of other tables",
         [](StoreFileTest& test) {
             ASSERT_TRUE(ormid::testing::executeStatements(
                 test.file().string(), "CREATE TABLE registry_keys(id INTEGER PRIMARY KEY, parent INTEGER)"));
         },
         "registry_keys"},
        {"a database of values without their key",
         [](StoreFileTest& test) {
             ASSERT_TRUE(ormid::testing::executeStatements(
                 test.file().string(), "CREATE TABLE registry_values(id INTEGER PRIMARY KEY, name TEXT)"));
         },
         "registry_values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFile(c.name);
        fs::create_directories(file().parent_path());
        c.damage(*this);
        const std::string damaged = readBytes(file());
        const std::string tableQuery = std::string("SELECT sql FROM sqlite_master WHERE name = '") +
                                       (c.table ? c.table : "") + "'";
        const std::string table = ormid::testing::firstAnswer(file().string(), tableQuery.c_str());
        ASSERT_EQ(c.table != nullptr, !table.empty());

        const StoreCheck check = checkCurrentUserStore();
        EXPECT_EQ(StoreCheck::Outcome::Replaced, check.outcome);
        EXPECT_EQ(platform::ERROR_BADDB, check.error);
        EXPECT_EQ(file().wstring(), check.path);
        ASSERT_TRUE(check.damagedPath.starts_with(file().wstring() + L".damaged-"))
            << std::string(check.damagedPath.begin(), check.damagedPath.end());
        const std::string kept(check.damagedPath.begin(), check.damagedPath.end());
        if (!c.table)
            EXPECT_TRUE(damaged == readBytes(kept)) << "kept as it was";
        else
            EXPECT_EQ(table, ormid::testing::firstAnswer(kept, tableQuery.c_str()));

        EXPECT_EQ(0u, writeValue(L"Software\\Test", L"New", L"value")) << "the new store is written";
        EXPECT_EQ(L"value", readValue(L"Software\\Test", L"New"));
        EXPECT_EQ("ok", ormid::testing::firstAnswer(file().string(), "PRAGMA integrity_check"));
    }
}

TEST_F(StoreFileTest, ASecondDamagedFileDoesNotReplaceTheFirstOneKept)
{
    fs::create_directories(file().parent_path());
    writeBytes(file(), "first damaged file, long enough to be no database at all..........................");
    const StoreCheck first = checkCurrentUserStore();
    release();
    writeBytes(file(), "second damaged file, long enough to be no database at all.........................");
    const StoreCheck second = checkCurrentUserStore();
    ASSERT_EQ(StoreCheck::Outcome::Replaced, first.outcome);
    ASSERT_EQ(StoreCheck::Outcome::Replaced, second.outcome);
    EXPECT_NE(first.damagedPath, second.damagedPath);
    EXPECT_TRUE(readBytes(first.damagedPath).starts_with("first"));
    EXPECT_TRUE(readBytes(second.damagedPath).starts_with("second"));
}

TEST_F(StoreFileTest, AStoreThatCannotBeMadeIsUnavailable)
{
    // The configuration folder is a file: no folder, no store.
    writeBytes(_folder.path() / "Ormid", "a file where the folder would be");
    const StoreCheck check = checkCurrentUserStore();
    EXPECT_EQ(StoreCheck::Outcome::Unavailable, check.outcome);
    EXPECT_EQ(platform::ERROR_PATH_NOT_FOUND, check.error);
    EXPECT_TRUE(check.damagedPath.empty());
    EXPECT_EQ("a file where the folder would be", readBytes(_folder.path() / "Ormid")) << "nothing was moved";
    EXPECT_NE(0u, writeValue(L"Software\\Test", L"Value", L"text"));
}

// Rows made behind the store's back that name its top key as a sub-key: the tree stays a tree.
TEST_F(StoreFileTest, TheTopKeyIsNobodysSubKey)
{
    makeStore();
    const char* rows[] = {
        "UPDATE registry_keys SET parent = 1 WHERE id = 1",
        "UPDATE registry_keys SET parent = (SELECT id FROM registry_keys WHERE fold = 'TEST'), name = 'Loop', "
        "fold = 'LOOP' WHERE id = 1",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(ormid::testing::executeStatements(file().string(), row));
        KeyHandle key;
        ASSERT_EQ(0u, openKey(HKEY_CURRENT_USER, L"Software\\Test", KEY_READ, key));
        const UniqueKey owned(key);
        KeyInfo info;
        ASSERT_EQ(0u, queryInfoKey(key, info));
        EXPECT_EQ(0u, info.subKeys);
        std::wstring name;
        EXPECT_EQ(platform::ERROR_NO_MORE_ITEMS, enumKey(key, 0, name));
        EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND, openKey(HKEY_CURRENT_USER, L"Software\\Test\\Loop", KEY_READ, key));
        KeyInfo top;
        ASSERT_EQ(0u, queryInfoKey(HKEY_CURRENT_USER, top));
        EXPECT_EQ(1u, top.subKeys) << "Software only";
    }
}

TEST_F(StoreFileTest, ATransactionsWritesShowTogetherAtItsCommitOrNever)
{
    ASSERT_EQ(0u, writeValue(L"Software\\Test", L"A", L"old"));
    ASSERT_EQ(0u, writeValue(L"Software\\Test", L"B", L"old"));
    // What another connection sees.
    const auto seen = [this](const char* query) { return ormid::testing::firstAnswer(file().string(), query); };
    const char* const valueA = "SELECT hex(data) FROM registry_values WHERE name = 'A'";
    const char* const valuesB = "SELECT count(*) FROM registry_values WHERE name = 'B'";
    const std::string old = seen(valueA);
    {
        HiveTransaction transaction(HKEY_CURRENT_USER);
        ASSERT_EQ(0u, transaction.result());
        ASSERT_EQ(0u, writeValue(L"Software\\Test", L"A", L"new"));
        {
            HiveTransaction inner(HKEY_CURRENT_USER);
            ASSERT_EQ(0u, inner.result());
            ASSERT_EQ(0u, writeValue(L"Software\\Test\\Deeper", L"B", L"new"));
            ASSERT_EQ(0u, inner.commit());
        }
        EXPECT_EQ(L"new", readValue(L"Software\\Test", L"A")) << "this thread reads its own writes";
        EXPECT_EQ(old, seen(valueA)) << "another connection sees nothing before the commit";
        EXPECT_EQ("1", seen(valuesB)) << "nor what the nested transaction committed";
        ASSERT_EQ(0u, transaction.commit());
    }
    EXPECT_NE(old, seen(valueA));
    EXPECT_EQ("2", seen(valuesB));
    EXPECT_EQ(L"new", readValue(L"Software\\Test\\Deeper", L"B"));
    {
        HiveTransaction rolledBack(HKEY_CURRENT_USER);
        ASSERT_EQ(0u, writeValue(L"Software\\Test", L"A", L"lost"));
        ASSERT_EQ(0u, writeValue(L"Software\\Other", L"C", L"lost"));
    }
    EXPECT_EQ(L"new", readValue(L"Software\\Test", L"A")) << "not committed: rolled back";
    EXPECT_EQ(std::nullopt, readValue(L"Software\\Other", L"C"));

    HiveTransaction readOnly(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, readOnly.result());
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, readOnly.commit());
}

} // namespace
