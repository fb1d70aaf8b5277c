#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarFileTest = CalendarFixture;

// The value of the first line of a property ("SEQUENCE", "LAST-MODIFIED")
// in the part of the text that starts at `from`; empty when absent.
std::string propertyValue(const std::string& text, const std::string& name, const std::string& from = "") {
    auto start = from.empty() ? 0 : text.find(from);
    if (start == std::string::npos) return {};
    auto at = text.find("\n" + name + ":", start);
    if (at == std::string::npos) return {};
    at += name.size() + 2;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

const char* synced =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:synced\r\nDTSTAMP:20240101T000000Z\r\nLAST-MODIFIED:20240101T000000Z\r\nSEQUENCE:4\r\n"
    "DTSTART:20240115T100000Z\r\nDTEND:20240115T110000Z\r\nSUMMARY:Synced\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20240101T000000Z\r\nLAST-MODIFIED:20240101T000000Z\r\nSEQUENCE:2\r\n"
    "DTSTART:20240116T100000Z\r\nDTEND:20240116T110000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Weekly\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

const char* syncedTask =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:task\r\n"
    "DTSTAMP:20240101T000000Z\r\nLAST-MODIFIED:20240101T000000Z\r\nSEQUENCE:7\r\nSUMMARY:Task\r\n"
    "END:VTODO\r\nEND:VCALENDAR\r\n";

std::string idTitled(const JSONValue& answer, const char* list, const std::string& title, const char* key = "id") {
    for (const auto& item : *answer.find(list)->arrayValue())
        if (*item.find("title")->stringValue() == title) return *item.find(key)->stringValue();
    return {};
}

// Sync programs keep their copy until SEQUENCE or LAST-MODIFIED rises: every
// change raises both, also two changes within one second.
TEST_F(CalendarFileTest, EveryChangeRaisesSequenceAndLastModified) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "synced.ics", synced);
    auto file = eventsRoot_ / "work" / "synced.ics";
    auto listed = answerJSON(call("calendar_list_events", JSONObject{{"start_date", "2024-01-15T00:00:00Z"},
                                                                       {"end_date", "2024-01-17T00:00:00Z"}}));
    std::string single = idTitled(listed, "events", "Synced");
    std::string occurrence = idTitled(listed, "events", "Weekly");

    std::string lastModified = "20240101T000000Z";
    for (const char* title : {"Renamed", "Renamed again"}) {
        auto result = call("calendar_update_event", JSONObject{{"event_id", single}, {"title", title}});
        ASSERT_FALSE(result.isError) << result.text;
        std::string text = readFile(file);
        EXPECT_GT(propertyValue(text, "LAST-MODIFIED", "UID:synced"), lastModified) << text;
        lastModified = propertyValue(text, "LAST-MODIFIED", "UID:synced");
    }
    EXPECT_EQ(propertyValue(readFile(file), "SEQUENCE", "UID:synced"), "6");

    ASSERT_FALSE(call("calendar_delete_event", JSONObject{{"event_id", occurrence}}).isError);
    std::string text = readFile(file);
    EXPECT_EQ(propertyValue(text, "SEQUENCE", "UID:weekly"), "3") << text;
    EXPECT_GT(propertyValue(text, "LAST-MODIFIED", "UID:weekly"), "20240101T000000Z");

    addReminderList("home", "Home");
    std::string work = addReminderList("office", "Office");
    addItem("reminders", "home", "task.ics", syncedTask);
    std::string task = idTitled(answerJSON(call("reminder_list")), "reminders", "Task");
    ASSERT_FALSE(call("reminder_update", JSONObject{{"reminder_id", task}, {"priority", 1}}).isError);
    EXPECT_EQ(propertyValue(readFile(remindersRoot_ / "home" / "task.ics"), "SEQUENCE"), "8");
    ASSERT_FALSE(call("reminder_update", JSONObject{{"reminder_id", task}, {"list_id", work}}).isError);
    auto moved = itemFiles("reminders", "office");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(propertyValue(readFile(moved[0]), "SEQUENCE"), "9");
}

TEST_F(CalendarFileTest, NewItemsStartWithoutARaisedSequence) {
    addCalendar("work", "Work");
    auto created = call("calendar_create_event", event("New", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z"));
    ASSERT_FALSE(created.isError) << created.text;
    auto files = itemFiles("calendars", "work");
    ASSERT_EQ(files.size(), 1u);
    std::string sequence = propertyValue(readFile(files[0]), "SEQUENCE");
    EXPECT_TRUE(sequence.empty() || sequence == "0") << sequence;
}

// A write killed before its rename leaves "<item>.ics.tmp-XXXXXX" behind;
// opening the folder removes such files once they are older than a minute
// and nothing else.
TEST_F(CalendarFileTest, OpeningAFolderRemovesStaleSideFilesOnly) {
    addCalendar("work", "Work");
    auto folder = eventsRoot_ / "work";
    struct Case {
        const char* name;
        bool old;
        bool kept;
    };
    const Case cases[] = {
        {"a.ics.tmp-Ab12Cd", true, false},    // left by a killed write
        {"b.ics.tmp-Xy34Zw", false, true},    // a write may still be under way
        {"c.tmp-Ab12Cd", true, true},         // not a side file of an item
        {"d.ics.tmp-toolong1", true, true},   // not the side file's form
        {".e.ics.tmp-Ab12Cd", true, true},    // hidden: not the store's
        {"notes.txt", true, true},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / c.name) << "BEGIN:VCALENDAR\r\n";
        if (c.old)
            std::filesystem::last_write_time(folder / c.name,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    ASSERT_FALSE(call("calendar_list_events", JSONObject{{"start_date", "2024-01-01T00:00:00Z"},
                                                         {"end_date", "2024-02-01T00:00:00Z"}})
                     .isError);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(folder / c.name), c.kept) << c.name;
}

// New files follow the umask; an edited file keeps the mode it has.
TEST_F(CalendarFileTest, NewFilesFollowTheUmaskAndEditedFilesKeepTheirMode) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "synced.ics", synced);
    auto file = eventsRoot_ / "work" / "synced.ics";
    ::chmod(file.c_str(), 0600);
    mode_t previous = ::umask(027);
    auto created = call("calendar_create_event", event("New", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z"));
    auto listed = answerJSON(call("calendar_list_events", JSONObject{{"start_date", "2024-01-15T00:00:00Z"},
                                                                       {"end_date", "2024-01-15T23:00:00Z"}}));
    auto updated = call("calendar_update_event", JSONObject{{"event_id", idTitled(listed, "events", "Synced")},
                                                            {"title", "Renamed"}});
    ::umask(previous);
    ASSERT_FALSE(created.isError) << created.text;
    ASSERT_FALSE(updated.isError) << updated.text;
    EXPECT_EQ(modeOf(file), 0600u);
    for (const auto& path : itemFiles("calendars", "work")) {
        if (path == file) continue;
        EXPECT_EQ(modeOf(path), 0640u) << path;
    }
}

}  // namespace
}  // namespace brimlet::testing
