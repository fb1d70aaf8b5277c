#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Tools/Notes/NotesTools.h"
#include "support/FixtureDatabase.h"
#include "support/ScriptDouble.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// A Notes database made in the test, with the tables and columns the notes
// search reads, a NotesTools value reading it, and a stand-in for osascript.
class NotesFixture : public ::testing::Test {
protected:
    NotesFixture();

    struct NoteRow {
        std::optional<std::string> title;
        std::string modifiedAt;  // "YYYY-MM-DD HH:MM:SS" UTC
        std::optional<std::string> snippet = std::nullopt;
        int folder = 2;
        bool deleted = false;
        bool locked = false;
        bool pinned = false;
    };
    // Returns the note's row number.
    int addNote(const NoteRow& row);
    void execute(const std::string& sql) { database_.execute(sql); }
    std::string databasePath() const { return directory_.file("NoteStore.sqlite"); }

    TemporaryDirectory directory_;
    FixtureDatabase database_;
    NotesTools tools_;
    ScriptDouble osascript_;

private:
    int rows_ = 10;
};

}  // namespace brimlet::testing
