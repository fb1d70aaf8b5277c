#pragma once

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

private:
    sqlite3* database_ = nullptr;
};

}  // namespace brimlet::testing
