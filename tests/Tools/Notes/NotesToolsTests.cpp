/*
 * Checks the Notes tools against a store built for each test and a ScriptDouble standing in for
 * osascript, which records each script run and answers by matching text in it. The editing tests
 * read the generated AppleScript to check how titles, bodies and note ids are escaped, how
 * failures are retried and reported, and which input is refused before any script runs. The search
 * tests cover the database path first, then the script listing used when the database is missing
 * or holds another schema. The last tests cover permission reports and their advice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "Platform/Database/AppDatabasePaths.h"
#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolCallHelpers.h"
#include "Tools/Notes/NotesFixture.h"
#include "Tools/Notes/NotesTools.h"
#include "support/ScopedEnvironmentVariable.h"

namespace brimlet::testing {
namespace {

// Collects the titles of the answer's notes in answer order; it dereferences the lookups, so every
// note must carry a string title.
std::vector<std::string> noteTitles(const JSONValue& answer) {
    std::vector<std::string> values;
    for (const auto& note : *answer.find("notes")->arrayValue()) values.push_back(*note.find("title")->stringValue());
    return values;
}

TEST(NotesToolsPathTest, DatabaseLivesInTheGroupContainerUnlessAFolderIsConfigured) {
    TemporaryDirectory home;
    TemporaryDirectory configured;
    ScopedEnvironmentVariable homeFolder("HOME", home.path().string());
    ScopedEnvironmentVariable notesFolder("BRIMLET_NOTES_DIR", configured.path().string());
    const std::string inHome = home.file("Library/Group Containers/group.com.apple.notes/NoteStore.sqlite");
    std::filesystem::create_directories(std::filesystem::path(inHome).parent_path());
    // A table unrelated to Notes is enough here, because found() asks only whether the file exists
    // and opens.
    FixtureDatabase(inHome).execute("CREATE TABLE x (y)");
    ScriptDouble osascript;
    // The permission check also runs a count script, so the double must answer it.
    osascript.answer("count of notes", "0");
    // Only a database that opens counts as accessible, so a folder or another file on a wrong path does not.
    auto found = [] {
        auto answer = parsedAnswer(NotesTools().executeCheckNotesPermissions());
        return *answer.find("database_exists") == JSONValue(true) && *answer.find("database_accessible") == JSONValue(true);
    };
    // The configured folder wins over the group container while BRIMLET_NOTES_DIR is set.
    EXPECT_EQ(AppDatabasePaths::notesDatabase(), configured.file("NoteStore.sqlite"));
    EXPECT_FALSE(found()) << "the configured folder holds no database; the one in the home folder is not used";
    FixtureDatabase(configured.file("NoteStore.sqlite")).execute("CREATE TABLE x (y)");
    EXPECT_TRUE(found());

    ::unsetenv("BRIMLET_NOTES_DIR");
    // With the variable gone, the path falls back to the copy in the home folder.
    EXPECT_EQ(AppDatabasePaths::notesDatabase(), inHome);
    // Removing the configured copy shows that the answer now comes from the home copy alone.
    std::filesystem::remove(configured.file("NoteStore.sqlite"));
    EXPECT_TRUE(found()) << inHome;
}

// MARK: - Editing and reading

using NotesEditingTest = NotesFixture;

// Worked case: the title Say "hi" and the content <p>C:\temp</p> become one body, <h1>Say
// \"hi\"</h1><br/><p>C:\\temp</p>, with quotes and backslashes escaped once for the AppleScript
// literal.
TEST_F(NotesEditingTest, CreateJoinsTitleAndContentAndEscapesTheBodyOnce) {
    osascript_.answer("make new note", "");
    EXPECT_EQ(tools_.executeCreateNote(args({{"title", "Say \"hi\""}, {"content", "<p>C:\\temp</p>"}})),
              ToolResult::success("Note created successfully"));
    // An empty title adds no heading or break, so the content alone is the body.
    EXPECT_EQ(tools_.executeCreateNote(args({{"title", ""}, {"content", "<p>only</p>"}})),
              ToolResult::success("Note created successfully"));
    EXPECT_EQ(tools_.executeCreateNote(args({{"content", ""}})), ToolResult::success("Note created successfully"));
    auto calls = osascript_.scripts();
    ASSERT_EQ(calls.size(), 3u);
    const std::string literal = R"("<h1>Say \"hi\"</h1><br/><p>C:\\temp</p>")";
    EXPECT_NE(calls[0].find("if (" + literal + " is not \"\") then"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("set body of newNote to " + literal), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("set body of newNote to \"<p>only</p>\""), std::string::npos) << calls[1];
    // An empty title and empty content still run a script, and the empty body appears as "" in its
    // emptiness test.
    EXPECT_NE(calls[2].find("if (\"\" is not \"\") then"), std::string::npos) << calls[2];
}

// The text a note's HTML shows: tags left out, entities read.
std::string shownText(std::string html) {
    // Each tag is erased from its '<' through the next '>'; searching again from the same index
    // catches a tag that follows directly.
    for (size_t open = html.find('<'); open != std::string::npos; open = html.find('<', open))
        html.erase(open, html.find('>', open) - open + 1);
    // &amp; is decoded last and each search resumes past the replacement, so "&amp;lt;" ends as
    // "&lt;" rather than "<".
    for (auto [entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        for (size_t at = html.find(entity); at != std::string::npos; at = html.find(entity, at + 1))
            html.replace(at, std::string(entity).size(), character);
    return html;
}

// Characters that are markup in a title are entity-escaped in the heading, while the content is
// passed through as HTML, so its "&amp;" stays a single escape.
TEST_F(NotesEditingTest, ATitleIsShownAsTheTextGiven) {
    osascript_.answer("make new note", "");
    EXPECT_EQ(tools_.executeCreateNote(args({{"title", "Q3 <draft> & R&D notes"}, {"content", "<p>a &amp; b</p>"}})),
              ToolResult::success("Note created successfully"));
    const std::string script = osascript_.lastScript();
    const std::string mark = "set body of newNote to \"";
    const size_t start = script.find(mark);
    ASSERT_NE(start, std::string::npos) << script;
    // The body runs from the mark to the quote that ends its line; this holds only while the body
    // has no quote followed by a newline.
    const std::string body = script.substr(start + mark.size(), script.find("\"\n", start + mark.size()) - start - mark.size());
    EXPECT_EQ(body, "<h1>Q3 &lt;draft&gt; &amp; R&amp;D notes</h1><br/><p>a &amp; b</p>");
    EXPECT_EQ(shownText(body), "Q3 <draft> & R&D notesa & b");
}

// A non-string content counts as missing, and update names both required parameters even though
// only content is absent.
TEST_F(NotesEditingTest, MissingArgumentsAreRefusedWithoutRunningAScript) {
    EXPECT_EQ(tools_.executeCreateNote(args({{"content", 5}, {"title", "T"}})),
              ToolResult::failure("Missing required parameter: content"));
    EXPECT_EQ(tools_.executeUpdateNote(args({{"note_id", "x-coredata://S/ICNote/p1"}})),
              ToolResult::failure("Missing required parameters: note_id and content"));
    EXPECT_EQ(tools_.executeGetNoteContent({}), ToolResult::failure("Missing required parameter: note_id"));
    EXPECT_TRUE(osascript_.scripts().empty());
}

TEST_F(NotesEditingTest, UpdateReplacesTheBodyOfTheNamedNote) {
    osascript_.answer("set theNote to note id", "");
    // The note id holds a quote and "& quit &"; once escaped, it stays inside one string literal,
    // as the exact script below shows.
    EXPECT_EQ(tools_.executeUpdateNote(args({{"note_id", "id\" & quit & \""}, {"content", "<p>new</p>"}})),
              ToolResult::success("Note updated successfully"));
    EXPECT_EQ(osascript_.scripts().at(0), "tell application \"Notes\"\n"
                                        "    set theNote to note id \"id\\\" & quit & \\\"\"\n"
                                        "    set body of theNote to \"<p>new</p>\"\n"
                                        "end tell");
}

// Only the exact string "html" picks the body. "HTML" reads plain text yet is echoed as the
// format, while a non-string or absent format reports "plain".
TEST_F(NotesEditingTest, GetContentChoosesHTMLOnlyForTheExactFormatText) {
    osascript_.answer("return body of theNote", "<div>Body</div>");
    osascript_.answer("return plaintext of theNote", "Body");
    struct Case {
        JSONObject arguments;
        const char* content;
        const char* format;
    };
    const Case cases[] = {
        {{{"note_id", "n1"}, {"format", "html"}}, "<div>Body</div>", "html"},
        {{{"note_id", "n1"}, {"format", "HTML"}}, "Body", "HTML"},
        {{{"note_id", "n1"}, {"format", 5}}, "Body", "plain"},
        {{{"note_id", "n1"}}, "Body", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsedAnswer(tools_.executeGetNoteContent(c.arguments)),
                  JSONValue(JSONObject{{"note_id", "n1"}, {"content", c.content}, {"format", c.format}}));
    }
}

TEST_F(NotesEditingTest, AFailedAttemptIsTriedOnceMoreAfterAPause) {
    // The busy reply matches once (times = 1), so the second attempt gets the answer below.
    osascript_.addReply({.matches = {"note id"}, .exitStatus = 1,
                         .diagnostics = "0:0: execution error: Notes is busy. (-1712)", .times = 1});
    osascript_.answer("note id", "Body");
    auto started = std::chrono::steady_clock::now();
    auto answer = parsedAnswer(tools_.executeGetNoteContent(args({{"note_id", "n1"}})));
    // At least 450 ms passed, so the second attempt came after a pause.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(450));
    EXPECT_EQ(*answer.find("content"), JSONValue("Body"));
    EXPECT_EQ(osascript_.scripts().size(), 2u);
}

TEST_F(NotesEditingTest, ScriptFailuresCarryNotesOwnMessageAfterTwoAttempts) {
    osascript_.fail("note id", "Notes got an error: Can’t get note id \"n9\".");
    EXPECT_EQ(tools_.executeUpdateNote(args({{"note_id", "n9"}, {"content", ""}})),
              ToolResult::failure("Failed to update note: Notes got an error: Can’t get note id \"n9\"."));
    EXPECT_EQ(osascript_.scripts().size(), 2u);
    // rfind at position 0 tests only that the text starts with the prefix.
    EXPECT_EQ(tools_.executeGetNoteContent(args({{"note_id", "n9"}})).text.rfind("Failed to get note content: ", 0),
              0u);

    ::setenv("BRIMLET_OSASCRIPT", "/nonexistent/osascript", 1);
    EXPECT_EQ(tools_.executeCreateNote(args({{"content", "x"}})),
              ToolResult::failure("Failed to create note: AppleScript language not available"));
}

TEST_F(NotesEditingTest, AFailedCreateRunsOnceWhileUpdatesAreRetried) {
    osascript_.fail("make new note", "Notes got an error: AppleEvent timed out.", -1712);
    EXPECT_EQ(tools_.executeCreateNote(args({{"content", "<p>x</p>"}})),
              ToolResult::failure("Failed to create note: Notes got an error: AppleEvent timed out."));
    EXPECT_EQ(osascript_.scripts().size(), 1u);  // the failed run may have made the note already
    osascript_.fail("set body of theNote", "Notes got an error: AppleEvent timed out.", -1712);
    tools_.executeUpdateNote(args({{"note_id", "n1"}, {"content", "<p>x</p>"}}));
    // One create run plus two update attempts make three scripts in all.
    EXPECT_EQ(osascript_.scripts().size(), 3u);
}

TEST_F(NotesEditingTest, TextHoldingNulIsRefusedBeforeAnyScriptRuns) {
    // The string is built with an explicit length, since one made from the bare literal would stop
    // at the NUL.
    const std::string nul("a\0b", 3);
    const std::string refusal = "The text holds a NUL character, which a script cannot carry";
    EXPECT_EQ(tools_.executeCreateNote(args({{"title", nul}, {"content", "c"}})),
              ToolResult::failure("Failed to create note: " + refusal));
    EXPECT_EQ(tools_.executeUpdateNote(args({{"note_id", "n1"}, {"content", nul}})),
              ToolResult::failure("Failed to update note: " + refusal));
    EXPECT_EQ(tools_.executeGetNoteContent(args({{"note_id", nul}})),
              ToolResult::failure("Failed to get note content: " + refusal));
    // Each tool puts its own failure prefix before the same refusal, and none of them runs a
    // script.
    EXPECT_EQ(tools_.executeSearchNotes(args({{"query", nul}})), ToolResult::failure("Failed to search notes: " + refusal));
    EXPECT_TRUE(osascript_.scripts().empty());
}

// MARK: - Searching

class NotesSearchTest : public NotesFixture {
protected:
    // Adds six notes in rows 11 to 16: Bob's birthday (row 12) is locked and pinned, Trashed is
    // marked deleted, one sits in the deleted folder 3, and one has no title.
    void SetUp() override {
        addNote({"Groceries", "2024-02-01 09:00:00", "milk, eggs"});
        addNote({"Bob's birthday", "2024-03-01 10:30:00", "cake", 2, false, true, true});
        addNote({"Discount 50%", "2024-01-15 12:00:00", "half_price"});
        addNote({"Trashed", "2024-04-01 00:00:00", "gone", 2, true});
        addNote({"In deleted folder", "2024-04-02 00:00:00", "gone", 3});
        addNote({std::nullopt, "2024-04-03 00:00:00", "no title"});
    }

    JSONValue search(ToolArguments arguments) { return parsedAnswer(tools_.executeSearchNotes(arguments)); }
};

// Only rows 11 to 13 come back, newest first; the marked, deleted-folder and untitled rows are
// left out even though they are newer.
TEST_F(NotesSearchTest, ListsLiveNotesNewestFirstFromTheDatabase) {
    auto answer = search({});
    EXPECT_EQ(noteTitles(answer), (std::vector<std::string>{"Bob's birthday", "Groceries", "Discount 50%"}));
    EXPECT_EQ(*answer.find("count"), JSONValue(3));
    EXPECT_EQ(*answer.find("method"), JSONValue("database"));
    // The id is built from the store UUID and the row, the folder and account names come from rows
    // 2 and 1, and no script runs for a database search.
    EXPECT_EQ(answer.find("notes")->arrayValue()->front(),
              JSONValue(JSONObject{{"id", "x-coredata://STORE-UUID/ICNote/p12"},
                                   {"pk", 12},
                                   {"title", "Bob's birthday"},
                                   {"folder", "Notes"},
                                   {"modifiedAt", "2024-03-01 10:30:00"},
                                   {"snippet", "cake"},
                                   {"account", "iCloud"},
                                   {"UUID", "NOTE-12"},
                                   {"locked", true},
                                   {"pinned", true}}));
    EXPECT_TRUE(osascript_.scripts().empty());
}

// Matching ignores case and treats "%", "_" and the backslash as plain text; with "_" as a
// wildcard, "s_b" would match the "s b" in Bob's birthday. A space matches Groceries through its
// snippet "milk, eggs".
TEST_F(NotesSearchTest, QueryMatchesTitleOrSnippetAsPlainText) {
    struct Case {
        const char* query;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"bob's", {"Bob's birthday"}},
        {"EGGS", {"Groceries"}},
        {"50%", {"Discount 50%"}},
        {"%", {"Discount 50%"}},  // "%" and "_" match only themselves
        {"f_p", {"Discount 50%"}},
        {"_", {"Discount 50%"}},
        {"s_b", {}},
        {"\\", {}},  // nor does the escape character stand for anything
        {"\\%", {}},
        {" ", {"Bob's birthday", "Groceries", "Discount 50%"}},
        {"') OR 1=1 --", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(noteTitles(search(args({{"query", c.query}}))), c.titles) << c.query;
}

// A limit of 1.0 is not an integer, so the default applies and all three live notes return. A
// non-string query is ignored, so all three notes match and the limit cuts them to two.
TEST_F(NotesSearchTest, LimitBoundsTheRowsAndNonIntegersCountAsAbsent) {
    auto count = [&](JSONObject arguments) { return *search(args(std::move(arguments))).find("count"); };
    EXPECT_EQ(count({{"limit", 1}}), JSONValue(1));
    EXPECT_EQ(count({{"limit", 0}}), JSONValue(0));
    EXPECT_EQ(count({{"limit", 1.0}}), JSONValue(3));
    EXPECT_EQ(count({{"query", 7}, {"limit", 2}}), JSONValue(2));
}

TEST_F(NotesSearchTest, LimitIsClampedBetweenNoneAndAHundred) {
    // Adds 120 bulk notes in rows 100 to 219, clear of the fixture's rows 11 to 16, with ascending
    // dates.
    execute("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 219) "
            "INSERT INTO ziccloudsyncingobject (Z_PK, ZTITLE1, ZFOLDER, ZMODIFICATIONDATE1, ZIDENTIFIER, "
            "ZISPASSWORDPROTECTED, ZISPINNED, ZACCOUNT4, ZMARKEDFORDELETION) "
            "SELECT i, 'Bulk ' || i, 2, i, 'NOTE-' || i, 0, 0, 1, 0 FROM n");
    // An absent or non-integer limit gives 50, anything below zero gives 0, and anything above 100
    // gives 100; with 120 matches, each cap shows in the count.
    const std::pair<JSONValue, std::int64_t> cases[] = {
        {JSONValue(), 50},        {-1, 0},  {INT64_MIN, 0}, {0, 0}, {7, 7}, {100, 100},
        {101, 100}, {INT64_MAX, 100}, {100.0, 50},
    };
    for (const auto& [limit, expected] : cases) {
        JSONObject arguments{{"query", "Bulk"}};
        if (!limit.isNull()) arguments["limit"] = limit;
        EXPECT_EQ(search(args(arguments)).find("count")->intValue(), expected) << limit.description();
    }
}

TEST_F(NotesSearchTest, IdentifierIsAbsentWithoutAStoreUUID) {
    // Without the metadata row there is no store UUID, so the id key is left out while pk stays
    // (Groceries is row 11).
    execute("DELETE FROM z_metadata");
    auto answer = search(args({{"query", "Groceries"}}));
    const auto& note = answer.find("notes")->arrayValue()->front();
    EXPECT_EQ(note.find("id"), nullptr);
    EXPECT_EQ(*note.find("pk"), JSONValue(11));
    EXPECT_EQ(*note.find("locked"), JSONValue(false));
}

// Text in another encoding than UTF-8 (Latin-1 here: "\xe9" is é), from the
// database or from Notes' scripts, is answered with U+FFFD in each bad byte's
// place and everything else as it is: one note never fails the whole answer.
using NotesEncodingTest = NotesFixture;

TEST_F(NotesEncodingTest, TextNotInUTF8IsAnsweredWithAReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    // These are rows 11 and 12, since this fixture adds no notes of its own; the high bytes in the
    // title and snippet are not valid UTF-8.
    addNote({"Caf\xe9", "2024-05-01 09:00:00", "cr\xe8me"});
    addNote({"Groceries", "2024-02-01 09:00:00", "milk"});
    osascript_.answer("return plaintext of theNote", "na\xefve plan");
    osascript_.answer("set notesList to every note", "p4|||Men\xfc|||soup|||Notes\np5|||Plan|||list|||Notes\n");
    expectShownTexts({
        {"notes_search (database)", [&] { return tools_.executeSearchNotes({}); },
         {"Caf" + r, "cr" + r + "me", "Groceries", "milk", "database"}},
        {"notes_get_content", [&] { return tools_.executeGetNoteContent(args({{"note_id", "n1"}})); },
         {"n1", "na" + r + "ve plan", "plain"}},
        {"notes_search (script)",
         [&] {
             // The database is removed inside this entry's body, so the removal takes effect only
             // when this search runs, and that search falls back to the script listing.
             std::filesystem::remove(databasePath());
             return tools_.executeSearchNotes({});
         },
         {"Men" + r, "soup", "Plan", "list", "applescript"}},
    });
}

TEST(NotesListingTest, ParsesFourFieldLinesAndDropsBrokenOnes) {
    // Fields are split on "|||". A line with fewer than four fields is dropped, and as id3 shows,
    // fields past the fourth are ignored and spaces are kept.
    auto notes = NotesTools::parseAppleScriptNotes("id1|||Title|||Snippet|||Folder\n"
                                                   "\n"
                                                   "id2|||Broken\n"
                                                   "title|||Folder\n"
                                                   "id3||| spaced |||a|||b|||extra|||more\n");
    ASSERT_EQ(notes.size(), 2u);
    // A script listing carries no date, account or flags, so each note gets these defaults.
    EXPECT_EQ(notes[0], JSONValue(JSONObject{{"id", "id1"},
                                             {"title", "Title"},
                                             {"snippet", "Snippet"},
                                             {"folder", "Folder"},
                                             {"modifiedAt", "Unknown"},
                                             {"account", "Local"},
                                             {"locked", false},
                                             {"pinned", false}}));
    EXPECT_EQ(*notes[1].find("title"), JSONValue(" spaced "));
    EXPECT_EQ(*notes[1].find("folder"), JSONValue("b"));
    EXPECT_TRUE(NotesTools::parseAppleScriptNotes("a|||b|||c\n").empty());
}

class NotesFallbackTest : public NotesFixture {
protected:
    // Each fallback test starts without a database, so its searches go to the script listing.
    void SetUp() override { std::filesystem::remove(databasePath()); }
};

TEST_F(NotesFallbackTest, AMissingDatabaseFallsBackToTheScriptListing) {
    osascript_.answer("set notesList to every note", "x-coredata://S/ICNote/p4|||Plan|||<div>Plan</div>|||Notes\n"
                                                     "x-coredata://S/ICNote/p5|||Half\n");
    // The second listed line has only two fields and is dropped, so only Plan counts; the quote in
    // the query must be escaped in the script.
    auto answer = parsedAnswer(tools_.executeSearchNotes(args({{"query", "Pl\"an"}, {"limit", 7}})));
    EXPECT_EQ(*answer.find("method"), JSONValue("applescript"));
    EXPECT_EQ(*answer.find("count"), JSONValue(1));
    EXPECT_EQ(noteTitles(answer), std::vector<std::string>{"Plan"});
    auto script = osascript_.scripts().at(0);
    EXPECT_NE(script.find("if count >= 7 then exit repeat"), std::string::npos) << script;
    EXPECT_NE(script.find(R"((noteTitle contains "Pl\"an") or (noteBody contains "Pl\"an"))"), std::string::npos);
    EXPECT_NE(script.find(R"(& noteFolder & "\n")"), std::string::npos);

    parsedAnswer(tools_.executeSearchNotes({}));
    // Without a limit, the script bounds its loop by index at 50 rather than by the number of
    // matches counted.
    EXPECT_NE(osascript_.scripts().at(1).find("if i > 50 then exit repeat"), std::string::npos);
}

TEST_F(NotesFallbackTest, TheScriptListingKeepsTheLimitWhateverTheHostAnswers) {
    std::string thirty = "a line that is no note\n";
    // Thirty valid lines follow one line that is no note, so the tool itself must enforce the
    // limit and keep the order.
    for (int i = 1; i <= 30; ++i) thirty += "id" + std::to_string(i) + "|||Note " + std::to_string(i) + "|||s|||Notes\n";
    osascript_.answer("set notesList to every note", thirty);
    // A limit of 100 and the default of 50 both exceed the 30 notes, so all of them return; a
    // limit of 5 returns Note 1 to Note 5.
    const std::pair<JSONValue, std::size_t> cases[] = {{5, 5}, {0, 0}, {JSONValue(), 30}, {100, 30}};
    for (const auto& [limit, count] : cases) {
        JSONObject arguments{{"query", "Note"}};
        if (!limit.isNull()) arguments["limit"] = limit;
        auto titles = noteTitles(parsedAnswer(tools_.executeSearchNotes(args(arguments))));
        ASSERT_EQ(titles.size(), count) << limit.description();
        if (count == 0) continue;
        EXPECT_EQ(titles.front(), "Note 1");
        EXPECT_EQ(titles.back(), "Note " + std::to_string(count));
    }
}

// The database is missing and the script listing fails, so the message names both errors, followed
// by the permission advice.
TEST_F(NotesFallbackTest, BothMethodsFailingNamesBothErrors) {
    osascript_.fail("every note", "Not authorized to send Apple events to Notes.");
    EXPECT_EQ(tools_.executeSearchNotes({}),
              ToolResult::failure("Failed to search notes using both methods:\n\n"
                                  "Database error: Notes database not found\n"
                                  "AppleScript error: Not authorized to send Apple events to Notes.\n\n"
                                  "Please ensure:\n"
                                  "1. Brimlet has \"Full Disk Access\" permission in System Preferences > Privacy & "
                                  "Security\n"
                                  "2. Brimlet has \"Notes\" automation permission in System Preferences > Privacy & "
                                  "Security > Automation"));
}

TEST_F(NotesFallbackTest, ADatabaseOfAnotherSchemaAlsoFallsBack) {
    // A file that opens but lacks the Notes tables is treated like a missing database.
    FixtureDatabase(databasePath()).execute("CREATE TABLE unrelated (x)");
    osascript_.answer("every note", "");
    auto answer = parsedAnswer(tools_.executeSearchNotes({}));
    EXPECT_EQ(*answer.find("method"), JSONValue("applescript"));
    EXPECT_EQ(*answer.find("count"), JSONValue(0));
}

// MARK: - Permissions

using NotesPermissionsTest = NotesFixture;

TEST_F(NotesPermissionsTest, ReportsEachAccessWithItsAdvice) {
    // With the fixture's store and an answering count script, both accesses work, so only the
    // all-clear advice is given.
    osascript_.answer("count of notes", "3");
    auto answer = parsedAnswer(tools_.executeCheckNotesPermissions());
    EXPECT_EQ(answer, JSONValue(JSONObject{
                          {"database_exists", true},
                          {"database_accessible", true},
                          {"applescript_accessible", true},
                          {"applescript_error", nullptr},
                          {"recommendations",
                           JSONArray{"All permissions are properly configured! Notes tools should work correctly."}},
                      }));
}

TEST_F(NotesPermissionsTest, BothBlockedGiveFourRecommendationsAndTheProbesError) {
    std::filesystem::remove(databasePath());
    osascript_.fail("count of notes", "Not authorized to send Apple events to Notes.");
    auto result = tools_.executeCheckNotesPermissions();
    // Blocked access is reported as data, not as a tool error.
    EXPECT_FALSE(result.isError);
    auto answer = JSONValue::parse(result.text);
    EXPECT_EQ(*answer.find("database_exists"), JSONValue(false));
    EXPECT_EQ(*answer.find("database_accessible"), JSONValue(false));
    EXPECT_EQ(*answer.find("applescript_accessible"), JSONValue(false));
    EXPECT_EQ(*answer.find("applescript_error"), JSONValue("Not authorized to send Apple events to Notes."));
    EXPECT_EQ(answer.find("recommendations")->arrayValue()->size(), 4u);
}

TEST(NotesPermissionAdviceTest, AdviceFollowsTheTwoAccesses) {
    // The first argument is database access and the second is script access: with only the
    // database blocked, the advice is Full Disk Access plus a note that scripts still work.
    EXPECT_EQ(NotesTools::permissionRecommendations(false, true),
              (std::vector<std::string>{
                  "Enable 'Full Disk Access' for Brimlet in System Preferences > Privacy & Security > Privacy > Full "
                  "Disk Access",
                  "AppleScript access is working. Database access would enable faster search functionality."}));
    auto scriptBlocked = NotesTools::permissionRecommendations(true, false);
    ASSERT_EQ(scriptBlocked.size(), 3u);
    EXPECT_EQ(scriptBlocked[0],
              "Enable 'Notes' automation for Brimlet in System Preferences > Privacy & Security > Privacy > Automation");
    EXPECT_EQ(scriptBlocked[2],
              "Database access is working. AppleScript access would enable create/update functionality.");
    // With both accesses blocked, the advice has four entries, and the third is about launching
    // Notes.
    auto both = NotesTools::permissionRecommendations(false, false);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[2], "Make sure Notes app is running or has been launched at least once");
}

}  // namespace
}  // namespace brimlet::testing
