/*
 * Thin calls from a prepared statement to the SQLite C interface, for binding, stepping and
 * reading columns.
 */
#include "Platform/Database/SQLiteStatement.h"

#include <sqlite3.h>

namespace brimlet {

void SQLiteStatement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void SQLiteStatement::bindText(int position, std::string_view text) {
    // SQLITE_TRANSIENT makes the library copy the text, so the view may end right after the call.
    // The length is passed, so no terminating NUL is needed.
    sqlite3_bind_text64(statement_.get(), position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SQLiteStatement::bindInteger(int position, std::int64_t value) {
    sqlite3_bind_int64(statement_.get(), position, value);
}

SQLiteStatement::Step SQLiteStatement::step() {
    // Any status other than a row or the end, such as SQLITE_BUSY after the time-out, counts as
    // failed.
    switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW: return Step::row;
    case SQLITE_DONE: return Step::done;
    default: return Step::failed;
    }
}

std::string SQLiteStatement::failureMessage() const {
    return sqlite3_errmsg(sqlite3_db_handle(statement_.get()));
}

bool SQLiteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::optional<std::string> SQLiteStatement::text(int column) const {
    // Checked first, so a NULL column gives none while an empty text gives an empty string.
    if (isNull(column)) return std::nullopt;
    const unsigned char* bytes = sqlite3_column_text(statement_.get(), column);
    int length = sqlite3_column_bytes(statement_.get(), column);
    if (bytes == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

std::int64_t SQLiteStatement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

}  // namespace brimlet
