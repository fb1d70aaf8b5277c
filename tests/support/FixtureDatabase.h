#pragma once

#include <optional>
#include <string>

struct sqlite3;

namespace brimlet::testing {

// A SQLite file a test creates and fills with its own statements, closed when
// the object goes (the file stays for the code under test to read).
class FixtureDatabase {
public:
    explicit FixtureDatabase(const std::string& path);
    ~FixtureDatabase();
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;

    // Runs one or more statements; fails the test on an error.
    void execute(const std::string& sql);
    // A text as an SQL literal for fixture statements ('it''s'), NULL for none.
    static std::string literal(const std::optional<std::string>& text);

private:
    sqlite3* database_ = nullptr;
};

}  // namespace brimlet::testing
