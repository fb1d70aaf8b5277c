#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Database/SQLiteStatement.h"

struct sqlite3;

namespace brimlet {

// One read-only connection to a SQLite file, closed when the object goes.
// Nothing is ever written through it. A database locked by its owner is waited
// for at most the busy time-out, after which the step fails. A connection and
// its statements belong to the one call that opened it; calls running at once
// on other threads each open their own, and share nothing.
class SQLiteDatabase {
public:
    static constexpr std::chrono::milliseconds defaultBusyTimeout{2000};

    // Throws SQLiteError (kind open) with the library's message when the file
    // does not open. A missing file never gets created.
    static SQLiteDatabase openReadOnly(const std::string& path,
                                       std::chrono::milliseconds busyTimeout = defaultBusyTimeout);

    SQLiteDatabase(SQLiteDatabase&&) noexcept = default;
    SQLiteDatabase& operator=(SQLiteDatabase&&) noexcept = default;

    // Throws SQLiteError (kind prepare) with the library's message.
    SQLiteStatement prepare(std::string_view sql) const;

private:
    struct Closer {
        void operator()(sqlite3* database) const;
    };
    explicit SQLiteDatabase(sqlite3* database) : database_(database) {}

    std::unique_ptr<sqlite3, Closer> database_;
};

}  // namespace brimlet
