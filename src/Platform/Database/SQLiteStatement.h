#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace brimlet {

// One prepared statement, finalized when the object goes. Parameters are bound
// by position (from 1); the library keeps its own copy of every bound text.
class SQLiteStatement {
public:
    // What a step gave: a row, the end of the rows, or a failure (a busy
    // database, a corrupt page); readers of this layer stop at the first step
    // that gives no row.
    enum class Step { row, done, failed };

    SQLiteStatement(SQLiteStatement&&) noexcept = default;
    SQLiteStatement& operator=(SQLiteStatement&&) noexcept = default;

    void bindText(int position, std::string_view text);
    void bindInteger(int position, std::int64_t value);

    Step step();
    // True while a step yields a row.
    bool nextRow() { return step() == Step::row; }
    // The library's message for the last failed step, such as "database disk
    // image is malformed".
    std::string failureMessage() const;

    bool isNull(int column) const;
    // The column's text, none when it is NULL.
    std::optional<std::string> text(int column) const;
    std::int64_t integer(int column) const;

private:
    friend class SQLiteDatabase;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit SQLiteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace brimlet
