/*
 * Drives the reminder tools end to end through the CalendarFixture. Each test sets up reminder
 * lists as directories under remindersRoot_, calls a tool by name, and checks both the JSON answer
 * and the iCalendar files left on disk, often cross-checking through
 * store_->reminderWithIdentifier. Dates without a zone are floating and are shown in the fixture's
 * local zone. Cases cover listing lists, creating, filtering, reading files written elsewhere, due
 * times around offset changes, updating and moving (including items without a UID), refusals that
 * must change nothing, and deletion.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using ReminderToolsTest = CalendarFixture;

// The create and update refusal for a bad due_date; its example times differ from
// rangeDateRefusal, which reminder_list gives for a bad start_date or end_date.
const std::string dueDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T18:00:00Z' for UTC or '2024-01-15T18:00:00' for "
    "local time)";
const std::string rangeDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T00:00:00Z' for UTC or '2024-01-15T00:00:00' for "
    "local time)";

// Dereferences both the lookup and its string directly, so it is only for answers known to carry
// the key as a string.
std::string idOf(const JSONValue& answer, const char* key) { return *answer.find(key)->stringValue(); }

// The identifier of the listed reminder with the title; empty when none has it.
std::string idTitled(const JSONValue& listing, const std::string& title) {
    // When titles repeat, the first match in listing order wins.
    for (const auto& reminder : *listing.find("reminders")->arrayValue())
        if (*reminder.find("title")->stringValue() == title) return *reminder.find("id")->stringValue();
    return {};
}

// The unknown argument ignored is accepted without effect. Color comes back as an empty array for
// these lists, and allowsContentModifications follows the flag passed to addReminderList.
TEST_F(ReminderToolsTest, ListsReminderListsWithTheirDictionaries) {
    std::string home = addReminderList("home", "Home");
    std::string shared = addReminderList("shared", "Shared", false);
    auto result = call("reminder_list_lists", JSONObject{{"ignored", 1}});
    ASSERT_FALSE(result.isError);
    EXPECT_EQ(headline(result), "Found 2 reminder lists:");
    EXPECT_EQ(answerJSON(result),
              JSONValue(JSONObject{{"count", 2},
                                   {"reminder_lists",
                                    JSONArray{JSONObject{{"id", home}, {"title", "Home"}, {"color", JSONArray{}},
                                                         {"allowsContentModifications", true}},
                                              JSONObject{{"id", shared}, {"title", "Shared"}, {"color", JSONArray{}},
                                                         {"allowsContentModifications", false}}}}}));
}

// A due_date without a zone is stored floating. The seconds are dropped, so 18:00:45 becomes
// 18:00:00, and the answer shows it at the local +01:00 offset for January. The file holds
// DUE:20240115T180000 followed directly by CR, so neither a Z nor a TZID was written.
TEST_F(ReminderToolsTest, CreatesAReminderAsAFloatingDueVTODOWithoutSeconds) {
    std::string home = addReminderList("home", "Home");
    auto result = call("reminder_create", JSONObject{{"title", "Water / plants"},
                                                     {"due_date", "2024-01-15T18:00:45"},
                                                     {"notes", "Both"},
                                                     {"priority", 1}});
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(headline(result), "Reminder created successfully:");
    JSONValue answer = answerJSON(result);
    EXPECT_EQ(*answer.find("due_date"), JSONValue("2024-01-15T18:00:00+01:00"));
    EXPECT_EQ(*answer.find("list"), JSONValue("Home"));
    EXPECT_EQ(*answer.find("priority"), JSONValue(1));
    EXPECT_EQ(*answer.find("title"), JSONValue("Water / plants"));
    auto files = itemFiles("reminders", "home");
    ASSERT_EQ(files.size(), 1u);
    std::string text = readFile(files[0]);
    for (const char* expected : {"VERSION:2.0", "PRODID:", "BEGIN:VTODO", "UID:", "DTSTAMP:", "DUE:20240115T180000\r",
                                 "PRIORITY:1", "STATUS:NEEDS-ACTION", "SUMMARY:Water / plants", "DESCRIPTION:Both"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The stored components keep the written wall-clock fields from year through minute, with no
    // seconds.
    auto stored = store_->reminderWithIdentifier(idOf(answer, "reminder_id"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dueDateComponents, (DateComponents{2024, 1, 15, 18, 0}));
}

TEST_F(ReminderToolsTest, CreateRefusals) {
    std::string home = addReminderList("home", "Home");
    std::string readOnly = addReminderList("archive", "Archive", false);
    std::string calendar = addCalendar("work", "Work");
    struct Case {
        ToolArguments arguments;
        std::string text;
    };
    // A missing title and a non-string title are both reported as missing. Priority 1 << 40 must
    // be refused even though its low 32 bits are zero, so it is not read as priority 0. The last
    // two cases reach the store: a list created non-modifiable, and an event calendar, which takes
    // no reminders.
    const Case cases[] = {
        {std::nullopt, "Missing required parameter: title"},
        {JSONObject{{"title", 1}}, "Missing required parameter: title"},
        {JSONObject{{"title", "T"}, {"list_id", "nowhere"}}, "Failed to find reminder list"},
        {JSONObject{{"title", "T"}, {"due_date", "next week"}}, dueDateRefusal},
        {JSONObject{{"title", "T"}, {"priority", 10}}, "Invalid priority. Use an integer from 0 to 9 (0=none, 1=high, 5=medium, 9=low)"},
        {JSONObject{{"title", "T"}, {"priority", std::int64_t(1) << 40}}, "Invalid priority. Use an integer from 0 to 9 (0=none, 1=high, 5=medium, 9=low)"},
        {JSONObject{{"title", "T"}, {"list_id", readOnly}}, "Failed to create reminder: The calendar is read-only."},
        {JSONObject{{"title", "T"}, {"list_id", calendar}}, "Failed to create reminder: This calendar does not allow reminders."},
    };
    for (const auto& c : cases) EXPECT_EQ(call("reminder_create", c.arguments), ToolResult::failure(c.text));
    // No refusal, including those raised by the store, leaves a file behind in the home list.
    EXPECT_TRUE(itemFiles("reminders", "home").empty());
}

TEST_F(ReminderToolsTest, CreateIgnoresArgumentsOfAnotherKind) {
    addReminderList("home", "Home");
    // Arguments of the wrong JSON type are dropped rather than refused. A floating-point priority
    // 5.0 gives 0 and a numeric due_date gives an empty due_date, while an empty title string
    // still counts as present.
    auto answer = answerJSON(call("reminder_create", JSONObject{{"title", ""}, {"priority", 5.0}, {"due_date", 20240115}}));
    EXPECT_EQ(*answer.find("priority"), JSONValue(0));
    EXPECT_EQ(*answer.find("due_date"), JSONValue(""));
    EXPECT_EQ(*answer.find("title"), JSONValue(""));
}

TEST_F(ReminderToolsTest, ListFiltersByCompletionAndAnInclusiveDueWindow) {
    std::string home = addReminderList("home", "Home");
    addFixture("reminders", "home", "todo-call-dentist.ics");  // due 2024-01-16 18:00 local
    auto early = answerJSON(call("reminder_create", JSONObject{{"title", "Early"}, {"due_date", "2024-01-10T09:00:00"}}));
    call("reminder_create", JSONObject{{"title", "Undated"}});
    auto done = answerJSON(call("reminder_create", JSONObject{{"title", "Done"}, {"due_date", "2024-01-20T09:00:00"}}));
    // Completing Done gives the completion filter exactly one completed item to select.
    ASSERT_FALSE(call("reminder_update", JSONObject{{"reminder_id", idOf(done, "reminder_id")}, {"completed", true}}).isError);

    struct Case {
        JSONObject arguments;
        std::set<std::string> titles;
    };
    // Both window ends are inclusive: Early is due exactly at start_date and the dentist exactly
    // at end_date, and Undated drops out once a window applies. A start_date alone applies no
    // window, since Early at 09:00:00 still appears after 09:00:01. A string completed is ignored,
    // and an unknown list_id lists nothing instead of failing.
    const Case cases[] = {
        {{}, {"Call the dentist", "Early", "Undated", "Done"}},
        {{{"completed", false}}, {"Call the dentist", "Early", "Undated"}},
        {{{"completed", "false"}}, {"Call the dentist", "Early", "Undated", "Done"}},
        {{{"completed", true}}, {"Done"}},
        {{{"start_date", "2024-01-10T09:00:00"}, {"end_date", "2024-01-16T18:00:00"}}, {"Early", "Call the dentist"}},
        {{{"start_date", "2024-01-10T09:00:01"}}, {"Call the dentist", "Early", "Undated", "Done"}},
        {{{"start_date", "2024-01-01T00:00:00Z"}, {"end_date", "2024-02-01T00:00:00Z"}, {"completed", false}},
         {"Early", "Call the dentist"}},
        {{{"list_id", "unknown"}}, {}},
    };
    for (const auto& c : cases) {
        auto result = call("reminder_list", c.arguments);
        ASSERT_FALSE(result.isError) << result.text;
        std::set<std::string> titles;
        JSONValue answer = answerJSON(result);
        for (const auto& r : *answer.find("reminders")->arrayValue()) titles.insert(*r.find("title")->stringValue());
        EXPECT_EQ(titles, c.titles) << JSONValue(c.arguments).description();
        EXPECT_EQ(headline(result), "Found " + std::to_string(c.titles.size()) + " reminders:");
    }
    // A date without a time is refused with the range wording even when the other end is valid.
    EXPECT_EQ(call("reminder_list", JSONObject{{"start_date", "2024-01-01"}, {"end_date", "2024-02-01T00:00:00Z"}}),
              ToolResult::failure(rangeDateRefusal));
}

TEST_F(ReminderToolsTest, ReadsAReminderWrittenByAnotherTool) {
    addReminderList("home", "Home");
    addFixture("reminders", "home", "todo-call-dentist.ics");
    // The same fixture file holds DUE:20240116T170000Z, as the update test checks, and 17:00 UTC
    // is answered as 18:00+01:00 in the local zone.
    auto reminders = *answerJSON(call("reminder_list")).find("reminders")->arrayValue();
    ASSERT_EQ(reminders.size(), 1u);
    const JSONValue& reminder = reminders[0];
    EXPECT_EQ(*reminder.find("title"), JSONValue("Call the dentist"));
    EXPECT_EQ(*reminder.find("notes"), JSONValue("Ask about the, appointment"));
    EXPECT_EQ(*reminder.find("due_date"), JSONValue("2024-01-16T18:00:00+01:00"));
    EXPECT_EQ(*reminder.find("priority"), JSONValue(5));
    EXPECT_EQ(*reminder.find("completed"), JSONValue(false));
    EXPECT_EQ(*reminder.find("list"), JSONValue("Home"));
}

// A due time in the hours a change of offset repeats or skips is read as
// RFC 5545 reads it (the first of a repeated time, the offset before a gap),
// in a zone the file names and in the local zone (Berlin here) of a floating
// one; listed and found by its identifier alike.
TEST_F(ReminderToolsTest, DueTimesInTheHoursOfAChangeAreReadAsRFC5545Says) {
    addReminderList("home", "Home");
    struct Case {
        const char* due;    // DUE's parameters and value
        const char* shown;  // in Berlin
        DateComponents components;
    };
    // Worked through: in New York, 01:30 on 2 November repeats, so the first, at -04:00, is 05:30
    // UTC, which is 06:30 in Berlin. Its 02:30 on 9 March is skipped, so the offset before the
    // gap, -05:00, gives 07:30 UTC and 08:30 in Berlin. A floating 02:30 on 30 March takes +01:00,
    // giving 01:30 UTC shown as 03:30+02:00, while its components keep the written 2:30.
    const Case cases[] = {
        {";TZID=America/New_York:20251102T013000", "2025-11-02T06:30:00+01:00", {2025, 11, 2, 6, 30}},
        {";TZID=America/New_York:20250309T023000", "2025-03-09T08:30:00+01:00", {2025, 3, 9, 8, 30}},
        {";TZID=Europe/Berlin:20251026T023000", "2025-10-26T02:30:00+02:00", {2025, 10, 26, 2, 30}},
        {":20251026T023000", "2025-10-26T02:30:00+02:00", {2025, 10, 26, 2, 30}},
        {":20250330T023000", "2025-03-30T03:30:00+02:00", {2025, 3, 30, 2, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        // Clears the list before each case so the listing holds only this case's reminder.
        for (const auto& file : itemFiles("reminders", "home")) std::filesystem::remove(file);
        // c.due is appended directly after DUE, so it supplies either the ;TZID parameter or the
        // bare colon before a floating value.
        addItem("reminders", "home", "due.ics",
                std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:due\r\n"
                            "DTSTAMP:20250101T000000Z\r\nDUE") +
                    c.due + "\r\nSUMMARY:due\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        auto reminders = *answerJSON(call("reminder_list")).find("reminders")->arrayValue();
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(*reminders[0].find("due_date"), JSONValue(c.shown));
        // Looking the reminder up by its listed identifier must give the same components the
        // listing used.
        auto found = store_->reminderWithIdentifier(*reminders[0].find("id")->stringValue());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->dueDateComponents, c.components);
    }
}

TEST_F(ReminderToolsTest, UpdatesAndMovesAReminder) {
    std::string home = addReminderList("home", "Home");
    std::string work = addReminderList("work", "Work");
    addFixture("reminders", "home", "todo-call-dentist.ics");
    std::string id = *(*answerJSON(call("reminder_list")).find("reminders")->arrayValue())[0].find("id")->stringValue();

    // An update with only reminder_id echoes the current fields with updated true, and the file
    // still holds the due time in its UTC form.
    auto unchanged = call("reminder_update", JSONObject{{"reminder_id", id}});
    ASSERT_FALSE(unchanged.isError) << unchanged.text;
    EXPECT_EQ(answerJSON(unchanged), JSONValue(JSONObject{{"reminder_id", id}, {"title", "Call the dentist"},
                                                          {"completed", false}, {"list", "Home"},
                                                          {"list_id", home}, {"updated", true}}));
    EXPECT_NE(readFile(itemFiles("reminders", "home").at(0)).find("DUE:20240116T170000Z"), std::string::npos);

    // Changing list_id moves the item: its file leaves home and appears under work with the same
    // UID, and completed true writes STATUS:COMPLETED and a COMPLETED timestamp.
    auto moved = call("reminder_update", JSONObject{{"reminder_id", id}, {"title", "Call Dr. Who"}, {"completed", true},
                                                    {"list_id", work}});
    ASSERT_FALSE(moved.isError) << moved.text;
    JSONValue answer = answerJSON(moved);
    EXPECT_EQ(*answer.find("list"), JSONValue("Work"));
    EXPECT_EQ(*answer.find("list_id"), JSONValue(work));
    EXPECT_EQ(*answer.find("completed"), JSONValue(true));
    EXPECT_TRUE(itemFiles("reminders", "home").empty());
    ASSERT_EQ(itemFiles("reminders", "work").size(), 1u);
    std::string text = readFile(itemFiles("reminders", "work")[0]);
    EXPECT_NE(text.find("STATUS:COMPLETED"), std::string::npos) << text;
    EXPECT_NE(text.find("COMPLETED:"), std::string::npos);
    EXPECT_NE(text.find("UID:4b0e1a44d2a34b8f9d0e0c2e5c1f7a10@todoman"), std::string::npos);
    auto stored = store_->reminderWithIdentifier(idOf(answer, "reminder_id"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, "Call Dr. Who");
    EXPECT_TRUE(stored->completionDate);
}

// A reminder whose file gives it no UID (as some programs write them) is
// known by its file's name. Moved to another list, where its file gets a new
// name, it is answered as moved, found by the identifier the answer gives,
// and a client that repeats the move with the old identifier makes no copy.
// So alone in its file (moved by a rename) and beside another item (written
// anew into the list).
TEST_F(ReminderToolsTest, MovesAReminderWithoutUIDAndFindsItByTheAnsweredIdentifier) {
    const std::string withoutUID =
        "BEGIN:VTODO\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:No UID\r\nEND:VTODO\r\n";
    struct Case {
        const char* name;
        std::string items;
        std::size_t leftAtHome;
    };
    // leftAtHome counts the items that stay in the home file: none when the reminder was alone,
    // one when the other item remains.
    const Case cases[] = {
        {"alone in its file", withoutUID, 0},
        {"beside another item",
         withoutUID + "BEGIN:VTODO\r\nUID:other\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Other\r\nEND:VTODO\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes every list so that each case starts from empty directories.
        std::filesystem::remove_all(remindersRoot_);
        addReminderList("home", "Home");
        std::string work = addReminderList("work", "Work");
        addItem("reminders", "home", "plain-task.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + c.items + "END:VCALENDAR\r\n");
        std::string id = idTitled(answerJSON(call("reminder_list")), "No UID");
        ASSERT_FALSE(id.empty());

        auto moved = call("reminder_update", JSONObject{{"reminder_id", id}, {"title", "Moved"}, {"list_id", work}});
        ASSERT_FALSE(moved.isError) << moved.text;
        std::string movedId = idOf(answerJSON(moved), "reminder_id");
        auto stored = store_->reminderWithIdentifier(movedId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->title, "Moved");
        EXPECT_EQ(stored->calendarIdentifier, work);
        auto listed = answerJSON(call("reminder_list"));
        EXPECT_EQ(idTitled(listed, "Moved"), movedId);
        ASSERT_EQ(itemFiles("reminders", "work").size(), 1u);
        // The moved item's file gets UID:plain-task, the old file name without .ics, so it keeps a
        // stable identity in its new list.
        EXPECT_NE(readFile(itemFiles("reminders", "work")[0]).find("UID:plain-task\r\n"), std::string::npos);

        // Retrying the move with the identifier from before the move is refused. Neither list
        // gains a file, so the item is not copied a second time.
        auto retried = call("reminder_update", JSONObject{{"reminder_id", id}, {"title", "Moved"}, {"list_id", work}});
        EXPECT_EQ(retried, ToolResult::failure("Reminder not found with ID: " + id));
        EXPECT_EQ(itemFiles("reminders", "work").size(), 1u);
        EXPECT_EQ(itemFiles("reminders", "home").size(), c.leftAtHome);
        EXPECT_EQ(answerJSON(call("reminder_list")).find("reminders")->arrayValue()->size(), 1 + c.leftAtHome);
    }
}

TEST_F(ReminderToolsTest, UpdateRefusalsLeaveTheReminderUnchanged) {
    std::string home = addReminderList("home", "Home");
    std::string readOnly = addReminderList("archive", "Archive", false);
    std::string calendar = addCalendar("work", "Work");
    std::string id = idOf(answerJSON(call("reminder_create", JSONObject{{"title", "Keep"}})), "reminder_id");
    std::string eventId = idOf(answerJSON(call("calendar_create_event", JSONObject{{"title", "E"},
        {"start_date", "2024-01-15T10:00:00Z"}, {"end_date", "2024-01-15T11:00:00Z"}, {"calendar_id", calendar}})), "event_id");
    struct Case {
        ToolArguments arguments;
        std::string text;
    };
    // Each case would change the title or priority if it got that far, so the final check that the
    // title is still Keep shows each refusal comes before any write. The identifier of an event
    // and a path-like identifier are both reported as not found.
    const Case cases[] = {
        {JSONObject{{"title", "New"}}, "Missing required parameter: reminder_id"},
        {JSONObject{{"reminder_id", eventId}}, "Reminder not found with ID: " + eventId},
        {JSONObject{{"reminder_id", "../home/x.ics"}}, "Reminder not found with ID: ../home/x.ics"},
        {JSONObject{{"reminder_id", id}, {"title", "New"}, {"list_id", "nowhere"}}, "List not found with ID: nowhere"},
        {JSONObject{{"reminder_id", id}, {"title", "New"}, {"list_id", readOnly}},
         "Cannot modify reminders in this list. List is read-only."},
        {JSONObject{{"reminder_id", id}, {"title", "New"}, {"list_id", calendar}},
         "Invalid list: This is not a reminder list. Found calendar type: 0"},
        {JSONObject{{"reminder_id", id}, {"title", "New"}, {"due_date", "soon"}}, dueDateRefusal},
        {JSONObject{{"reminder_id", id}, {"priority", -1}}, "Invalid priority. Use an integer from 0 to 9 (0=none, 1=high, 5=medium, 9=low)"},
    };
    for (const auto& c : cases) EXPECT_EQ(call("reminder_update", c.arguments), ToolResult::failure(c.text));
    EXPECT_EQ(store_->reminderWithIdentifier(id)->title, "Keep");
}

TEST_F(ReminderToolsTest, DeletesAReminderOnceAndEchoesTheIdentifier) {
    addReminderList("home", "Home");
    std::string id = idOf(answerJSON(call("reminder_create", JSONObject{{"title", "Gone"}})), "reminder_id");
    // Deleting answers with the identifier and removes the item's file; a second delete of the
    // same identifier finds nothing.
    auto deleted = call("reminder_delete", JSONObject{{"reminder_id", id}});
    ASSERT_FALSE(deleted.isError) << deleted.text;
    EXPECT_EQ(headline(deleted), "Reminder deleted successfully:");
    EXPECT_EQ(answerJSON(deleted), JSONValue(JSONObject{{"reminder_id", id}, {"deleted", true}}));
    EXPECT_TRUE(itemFiles("reminders", "home").empty());
    EXPECT_EQ(call("reminder_delete", JSONObject{{"reminder_id", id}}),
              ToolResult::failure("Reminder not found with ID: " + id));
}

TEST_F(ReminderToolsTest, ARemovalFromAReadOnlyListFails) {
    addReminderList("archive", "Archive");
    addFixture("reminders", "archive", "todo-call-dentist.ics");
    ::chmod((remindersRoot_ / "archive").c_str(), 0555);
    // The archive directory was made mode 0555 just above, so its item file can still be read and
    // listed but not removed. The delete reports the list as read-only and the file stays.
    std::string id = *(*answerJSON(call("reminder_list")).find("reminders")->arrayValue())[0].find("id")->stringValue();
    EXPECT_EQ(call("reminder_delete", JSONObject{{"reminder_id", id}}),
              ToolResult::failure("Failed to delete reminder: The calendar is read-only."));
    EXPECT_EQ(itemFiles("reminders", "archive").size(), 1u);
}

}  // namespace
}  // namespace brimlet::testing
