/*
 * Reads a preference database through a read-only SQLite connection: first the size of its
 * write-ahead log, then the integrity check, then the rows, sorted by kind into whole numbers and
 * floats. A step that fails leaves its fields at their defaults, and `opened` turns true only when
 * the query on the prefs table can be prepared.
 */
#include "support/store_file.h"

#include <sqlite3.h>

#include <filesystem>

StoreFile readStoreFile(const std::string& path) {
    StoreFile out;
    std::error_code ec;
    const auto wal = std::filesystem::file_size(path + "-wal", ec);
    if (!ec) out.walBytes = static_cast<long long>(wal);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, and it has to be closed too; closing
        // a null one does nothing.
        sqlite3_close(db);
        return out;
    }
    // Waits up to two seconds for a lock held by another process instead of failing at once as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT name, kind, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
        out.opened = true;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (kind == "int") out.ints[name] = sqlite3_column_int64(stmt, 2);
            if (kind == "float") out.floats[name] = sqlite3_column_double(stmt, 2);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}
