/*
 * Opens SQLite connections read-only, prepares statements on them, and turns library failures into
 * SQLiteError.
 */
#include "Platform/Database/SQLiteDatabase.h"

#include <sqlite3.h>

#include "Platform/Database/SQLiteError.h"

namespace brimlet {

void SQLiteDatabase::Closer::operator()(sqlite3* database) const { sqlite3_close(database); }

SQLiteDatabase SQLiteDatabase::openReadOnly(const std::string& path, std::chrono::milliseconds busyTimeout) {
    sqlite3* handle = nullptr;
    int status = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before the status check, so a handle the library returns even on failure is still
    // closed when the exception leaves.
    SQLiteDatabase database(handle);
    if (status != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(status);
        throw SQLiteError(SQLiteError::Kind::open, std::move(message));
    }
    sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));
    return database;
}

SQLiteStatement SQLiteDatabase::prepare(std::string_view sql) const {
    sqlite3_stmt* statement = nullptr;
    int status = sqlite3_prepare_v2(database_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // Wrapped first for the same reason; on failure the pointer is null, and the message comes
    // from the connection instead.
    SQLiteStatement prepared(statement);
    if (status != SQLITE_OK) throw SQLiteError(SQLiteError::Kind::prepare, sqlite3_errmsg(database_.get()));
    return prepared;
}

}  // namespace brimlet
