// Fuzz target: the settings store as the program's start meets it. The first byte picks the form
// of the rest:
// - even: the rest is the store's file itself;
// - odd: the rest is a script of rows written into a new store behind its back (keys below any
//   key or any id, names and folded names of any bytes, values of any type and data, keys moved
//   under others, the top key included), after a few settings saved the ordinary way.
// Then the start's check of the file, the load of the settings, their save and a second load run.
// The check always leaves a usable store, and what the first load gave, saved and loaded again,
// comes back (each value as the save writes it).

#include "FuzzSupport.h"

#include "foundation/config/ConfigMgr.h"
#include "foundation/config/ConfigValue.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
namespace reg = ormid::platform::registry;
using kem::windows::config::ConfigMgr;

namespace {

constexpr wchar_t kRoot[] = L"Software\\Ormid\\Configurator\\Config";

// The input's bytes, read one piece at a time; zeros once they are used up.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : _next(data), _end(data + size) {}
    bool done() const { return _next >= _end; }
    std::uint8_t byte() { return done() ? 0 : *_next++; }
    // Up to 31 bytes, their count first.
    std::string bytes()
    {
        const std::size_t count = std::min<std::size_t>(byte() % 32, static_cast<std::size_t>(_end - _next));
        std::string read(reinterpret_cast<const char*>(_next), count);
        _next += count;
        return read;
    }

private:
    const std::uint8_t* _next;
    const std::uint8_t* _end;
};

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Runs one statement with its parameters (integers, or texts and blobs as bytes); its failure
// (a row the tables refuse) is part of the game.
void run(sqlite3* db, const char* sql, const std::vector<std::int64_t>& numbers, const std::vector<std::string>& texts,
         bool blobLast = false)
{
    sqlite3_stmt* statement = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK);
    int index = 1;
    for (const std::int64_t number : numbers)
        sqlite3_bind_int64(statement, index++, number);
    for (std::size_t i = 0; i < texts.size(); ++i, ++index) {
        if (blobLast && i + 1 == texts.size())
            sqlite3_bind_blob(statement, index, texts[i].data(), static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, index, texts[i].data(), static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    (void)sqlite3_step(statement);
    sqlite3_finalize(statement);
}

// A new store with a few settings saved as the program saves them, then the script's rows.
void writeRows(const fs::path& file, Script& script)
{
    {
        ConfigMgr settings;
        settings.set(L"Debug.LogFilter", 65535);
        settings.set(L"Debug.LogLocation", std::wstring(L"%TEMP%"));
        settings.set(L"Vexa.AutomaticPolling", true);
        settings.set(L"UOM", 1);
        FUZZ_CHECK(settings.save(kRoot) == 0);
    }
    sqlite3* db = nullptr;
    FUZZ_CHECK(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    std::vector<std::int64_t> keys;
    sqlite3_stmt* ids = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, "SELECT id FROM registry_keys ORDER BY id", -1, &ids, nullptr) == SQLITE_OK);
    while (sqlite3_step(ids) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(ids, 0));
    sqlite3_finalize(ids);
    const auto key = [&] {
        const std::uint8_t pick = script.byte();
        // Mostly a key that exists; sometimes any small id, which may be none.
        return pick >= 0xF0 ? static_cast<std::int64_t>(pick - 0xF0) : keys[pick % keys.size()];
    };
    const auto fold = [&](const std::string& name) { return script.byte() & 1 ? upper(name) : script.bytes(); };
    while (!script.done()) {
        switch (script.byte() % 4) {
        case 0: {
            const std::int64_t parent = key();
            const std::string name = script.bytes();
            run(db, "INSERT INTO registry_keys(parent, name, fold, class, written) VALUES(?1, ?2, ?3, '', 0)", {parent},
                {name, fold(name)});
            keys.push_back(sqlite3_last_insert_rowid(db));
            break;
        }
        case 1: {
            const std::int64_t owner = key();
            const std::string name = script.bytes();
            const std::string folded = fold(name);
            const std::int64_t type = script.byte() % 13;
            // Mostly REG_SZ holding a value text in UTF-16; otherwise any bytes.
            std::string data = script.bytes();
            if (type == reg::REG_SZ && script.byte() & 1) {
                std::string wide;
                for (const char c : data + '\0')
                    wide.append({c, '\0'});
                data = wide;
            }
            run(db, "INSERT INTO registry_values(key, type, name, fold, data) VALUES(?1, ?2, ?3, ?4, ?5)",
                {owner, type}, {name, folded, data}, true);
            break;
        }
        case 2: {
            const std::int64_t moved = key();
            run(db, "UPDATE registry_keys SET parent = ?1 WHERE id = ?2", {key(), moved}, {});
            break;
        }
        default: {
            const std::int64_t renamed = key();
            run(db, "UPDATE registry_keys SET name = ?2 WHERE id = ?1", {renamed}, {script.bytes()});
            break;
        }
        }
    }
    sqlite3_close(db);
}

// Removes the store's file, its side files and what earlier runs kept aside of it.
void removeStore(const fs::path& file)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error))
        if (entry.path().filename().string().starts_with(file.filename().string()))
            fs::remove(entry.path(), error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Two files in turn: the store of the run before is let go (when this run's check opens its
    // own) before its file is written again.
    static int runs = 0;
    const fs::path& file = ormid::fuzzing::scratchFile(++runs % 2 ? "store-a.db" : "store-b.db");
    removeStore(file);
    FUZZ_CHECK(::setenv(reg::kRegistryFileVariable, file.c_str(), 1) == 0);
    if (data[0] % 2 == 0) {
        ormid::fuzzing::writeScratch(file, data + 1, size - 1);
    } else {
        Script script(data + 1, size - 1);
        writeRows(file, script);
    }

    const reg::StoreCheck check = reg::checkCurrentUserStore();
    FUZZ_CHECK(check.outcome != reg::StoreCheck::Outcome::Unavailable);

    ConfigMgr loaded;
    (void)loaded.load(kRoot); // whatever cannot be read is skipped
    if (loaded.save(kRoot) != 0)
        return 0;
    ConfigMgr again;
    (void)again.load(kRoot);
    for (const auto& [key, entry] : loaded.entries()) {
        const auto back = again.entry(key);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(kem::windows::config::formatValueText(back->value) ==
                   kem::windows::config::formatValueText(entry.value));
    }
    return 0;
}
