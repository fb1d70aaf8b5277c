/*
 * Checks the read-only SQLite wrapper against a small table rebuilt before each test. Opening and
 * preparing fail with an SQLiteError whose kind names the failing stage and whose message is the
 * library's own. Bound parameters select rows, and text columns return their NULLs as empty
 * optionals. A connection writes nothing, and a lock held by another connection is waited for only
 * up to the busy time-out given at open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/Database/SQLiteError.h"
#include "support/FixtureDatabase.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh file with three rows: one whose name is NULL, and one whose name
        // holds a quote, doubled inside the SQL literal.
        FixtureDatabase(path_).execute("CREATE TABLE item (id INTEGER, name TEXT);"
                                       "INSERT INTO item VALUES (1, 'one'), (2, NULL), (3, 'it''s');");
    }

    TemporaryDirectory directory_;
    // Declared after directory_, so the folder exists before this path inside it is formed, since
    // members initialise in declaration order.
    std::string path_ = directory_.file("items.db");
};

TEST_F(SQLiteDatabaseTest, OpeningAMissingFileFailsWithoutCreatingIt) {
    std::string missing = directory_.file("missing.db");
    try {
        SQLiteDatabase::openReadOnly(missing);
        FAIL() << "opened a missing file";
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.kind(), SQLiteError::Kind::open);
        EXPECT_EQ(error.libraryMessage(), "unable to open database file");
    }
    // A failed open must not leave an empty database file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SQLiteDatabaseTest, PrepareFailuresCarryTheLibrarysMessage) {
    auto database = SQLiteDatabase::openReadOnly(path_);
    try {
        database.prepare("SELECT * FROM missing_table");
        FAIL() << "prepared a statement over a missing table";
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.kind(), SQLiteError::Kind::prepare);
        EXPECT_EQ(error.libraryMessage(), "no such table: missing_table");
    }
}

TEST_F(SQLiteDatabaseTest, BoundValuesSelectRowsAndColumnsReadBackWithTheirNulls) {
    auto database = SQLiteDatabase::openReadOnly(path_);
    auto statement = database.prepare("SELECT id, name FROM item WHERE id >= ? OR name = ? ORDER BY id LIMIT ?");
    statement.bindInteger(1, 2);
    // The injection-shaped text is bound as a plain value, so it equals no name and only the id >=
    // 2 test selects rows.
    statement.bindText(2, std::string("one' OR '1'='1"));
    // A negative LIMIT means no upper bound in SQLite, so both rows with id 2 and 3 come back.
    statement.bindInteger(3, -1);
    std::vector<std::pair<std::int64_t, std::optional<std::string>>> rows;
    while (statement.nextRow()) rows.emplace_back(statement.integer(0), statement.text(1));
    EXPECT_EQ(rows, (decltype(rows){{2, std::nullopt}, {3, "it's"}}));
}

TEST_F(SQLiteDatabaseTest, NothingIsWrittenThroughAConnection) {
    auto database = SQLiteDatabase::openReadOnly(path_);
    auto insert = database.prepare("INSERT INTO item VALUES (4, 'four')");
    // The insert fails when stepped, and the count below still reads the three fixture rows.
    EXPECT_EQ(insert.step(), SQLiteStatement::Step::failed);
    auto count = database.prepare("SELECT COUNT(*) FROM item");
    ASSERT_TRUE(count.nextRow());
    EXPECT_EQ(count.integer(0), 3);
}

TEST_F(SQLiteDatabaseTest, ALockedDatabaseIsWaitedForOnlyUntilTheBusyTimeOut) {
    FixtureDatabase writer(path_);
    // BEGIN EXCLUSIVE holds the lock until the ROLLBACK at the end, so the reader meets a locked
    // database.
    writer.execute("BEGIN EXCLUSIVE; INSERT INTO item VALUES (5, 'five')");
    auto database = SQLiteDatabase::openReadOnly(path_, std::chrono::milliseconds(100));
    auto started = std::chrono::steady_clock::now();
    // The lock may surface at prepare, as a thrown error, or at step, as a failed result; both are
    // accepted, and the elapsed-time check keeps the wait far below a hang.
    try {
        auto statement = database.prepare("SELECT COUNT(*) FROM item");
        EXPECT_EQ(statement.step(), SQLiteStatement::Step::failed);
    } catch (const SQLiteError& error) {
        EXPECT_EQ(error.libraryMessage(), "database is locked");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    writer.execute("ROLLBACK");
}

}  // namespace
}  // namespace brimlet::testing
