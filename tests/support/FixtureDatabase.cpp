/*
 * Wraps a SQLite connection for test setup: the constructor opens or creates the file, execute
 * runs statements and reports failures through gtest, and literal quotes text for use inside those
 * statements.
 */
#include "support/FixtureDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brimlet::testing {

FixtureDatabase::FixtureDatabase(const std::string& path) {
    int status = sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // EXPECT rather than ASSERT: a failed open is reported, but the object is still constructed.
    EXPECT_EQ(status, SQLITE_OK) << "cannot create " << path;
}

FixtureDatabase::~FixtureDatabase() { sqlite3_close(database_); }

void FixtureDatabase::execute(const std::string& sql) {
    char* message = nullptr;
    int status = sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, &message);
    // sqlite3_exec runs the statements in turn and stops at the first error, whose message it
    // allocates; sqlite3_free accepts null.
    EXPECT_EQ(status, SQLITE_OK) << (message ? message : "") << "\nin: " << sql;
    sqlite3_free(message);
}

std::string FixtureDatabase::literal(const std::optional<std::string>& text) {
    if (!text) return "NULL";
    std::string out = "'";
    for (char c : *text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace brimlet::testing
