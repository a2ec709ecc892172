#pragma once

// What the settings store's tests ask of a database file behind the store's back, on a connection
// of their own.

#include <sqlite3.h>

#include <string>

namespace ormid::testing {

// The first column of the first row the statement gives on the file (for example "wal" for
// "PRAGMA journal_mode", "ok" for "PRAGMA integrity_check"); "" when it gives none or the file does
// not open.
inline std::string firstAnswer(const std::string& path, const char* statement)
{
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db, statement, -1, &prepared, nullptr) == SQLITE_OK &&
            sqlite3_step(prepared) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(prepared, 0))
                answer = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(prepared);
    }
    sqlite3_close(db);
    return answer;
}

// Runs the statements on the file, made when it does not exist; false when it cannot be opened or a
// statement fails.
inline bool executeStatements(const std::string& path, const char* statements)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace ormid::testing
