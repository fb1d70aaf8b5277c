#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalRuleText.h"
#include "Tools/Calendar/CalendarFixture.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

using CalendarFileTest = CalendarFixture;
using namespace std::string_literals;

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

// The text of every item file under the tree, by path.
std::map<std::filesystem::path, std::string> filesUnder(const std::filesystem::path& root) {
    std::map<std::filesystem::path, std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".ics") continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        texts[entry.path()] = std::string(std::istreambuf_iterator<char>(stream), {});
    }
    return texts;
}

std::string calendarFile(const std::string& items) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + items + "END:VCALENDAR\r\n";
}

// Dates in the years 3001 to 9999 are written as RFC 5545 writes them and
// read back (libical stores a year past 3000 as 00000000 when asked to),
// or the write is refused before anything is written.
TEST_F(CalendarFileTest, DatesPastTheYear3000AreStoredAndReadBackOrRefusedWithNothingWritten) {
    struct Case {
        const char* name;
        const char* root;
        std::string file;  // written beforehand ("" for none)
        const char* tool;
        JSONObject arguments;  // "event_id" / "reminder_id": the item's, whose date is replaced when given
        std::vector<std::string> stored;  // lines the file holds after; none: refused
        const char* listedFrom;  // where the event is listed (events only)
        const char* listedTo;
    };
    const std::string move = calendarFile(
        "BEGIN:VEVENT\r\nUID:move\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T100000Z\r\n"
        "DTEND:20260601T110000Z\r\nSUMMARY:Far\r\nEND:VEVENT\r\n");
    const std::string daily = calendarFile(
        "BEGIN:VEVENT\r\nUID:daily\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T090000Z\r\n"
        "DTEND:20260601T100000Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Far\r\nEND:VEVENT\r\n");
    const std::string task = calendarFile(
        "BEGIN:VTODO\r\nUID:task\r\nDTSTAMP:20260101T000000Z\r\nDUE:20260601T090000\r\nSUMMARY:Far\r\n"
        "END:VTODO\r\n");
    const Case cases[] = {
        {"event created in 3001", "calendars", "", "calendar_create_event",
         event("Far", "3001-01-01T10:00:00Z", "3001-01-01T11:00:00Z"),
         {"DTSTART:30010101T100000Z", "DTEND:30010101T110000Z"}, "3001-01-01T00:00:00Z", "3001-01-02T00:00:00Z"},
        {"event created on the last day", "calendars", "", "calendar_create_event",
         event("Far", "9999-12-31T22:00:00Z", "9999-12-31T23:59:00Z"),
         {"DTSTART:99991231T220000Z", "DTEND:99991231T235900Z"}, "9999-12-31T00:00:00Z", "9999-12-31T23:00:00Z"},
        {"all-day event ending past 9999", "calendars", "", "calendar_create_event",
         JSONObject{{"title", "Far"}, {"start_date", "9999-12-31T00:00:00"}, {"end_date", "9999-12-31T00:00:00"},
                    {"all_day", true}},
         {}, "", ""},
        {"event moved to 3026", "calendars", move, "calendar_update_event",
         JSONObject{{"event_id", ""}, {"start_date", "3026-06-01T10:00:00Z"}, {"end_date", "3026-06-01T11:00:00Z"}},
         {"DTSTART:30260601T100000Z", "DTEND:30260601T110000Z"}, "3026-06-01T00:00:00Z", "3026-06-02T00:00:00Z"},
        {"occurrence of 3500-06-01 changed", "calendars", daily, "calendar_update_event",
         JSONObject{{"event_id", "35000601T090000Z"}, {"notes", "changed"}},
         {"RECURRENCE-ID:35000601T090000Z", "DTSTART:35000601T090000Z", "DTEND:35000601T100000Z"},
         "3500-06-01T00:00:00Z", "3500-06-02T00:00:00Z"},
        {"reminder created due in 3026", "reminders", "", "reminder_create",
         JSONObject{{"title", "Far"}, {"due_date", "3026-06-01T09:00:00"}}, {"DUE:30260601T090000"}, "", ""},
        {"reminder due moved to 3026", "reminders", task, "reminder_update",
         JSONObject{{"reminder_id", ""}, {"due_date", "3026-06-01T09:00:00"}}, {"DUE:30260601T090000"}, "", ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = "row" + std::to_string(++row);
        bool events = std::string(c.root) == "calendars";
        std::string collection = events ? addCalendar(folder, folder) : addReminderList(folder, folder);
        if (!c.file.empty()) addItem(c.root, folder, "item.ics", c.file);
        JSONObject arguments = c.arguments;
        if (c.file.empty()) arguments[events ? "calendar_id" : "list_id"] = collection;
        if (auto named = arguments.find("event_id"); named != arguments.end()) {
            auto listed = answerJSON(call("calendar_list_events", range("2026-06-01T00:00:00Z", "2026-06-02T00:00:00Z")));
            if (!named->second.stringValue()->empty())
                listed = answerJSON(call("calendar_list_events", range("3500-05-30T00:00:00Z", "3500-05-31T00:00:00Z")));
            ASSERT_EQ(listed.find("events")->arrayValue()->size(), 1u);
            std::string id = *listed.find("events")->arrayValue()->at(0).find("id")->stringValue();
            if (!named->second.stringValue()->empty()) id.replace(id.size() - 16, 16, *named->second.stringValue());
            named->second = id;
        }
        if (auto named = arguments.find("reminder_id"); named != arguments.end())
            named->second = idTitled(answerJSON(call("reminder_list", JSONObject{{"list_id", collection}})),
                                     "reminders", "Far");
        auto before = filesUnder(directory_);

        auto result = call(c.tool, arguments);
        auto after = filesUnder(directory_);
        for (const auto& [path, text] : after) {
            if (before[path] == text) continue;
            EXPECT_EQ(text.find("00000000"), std::string::npos) << path << text;
        }
        if (c.stored.empty()) {
            EXPECT_TRUE(result.isError) << result.text;
            EXPECT_EQ(after, before);
            continue;
        }
        if (result.isError) {
            ADD_FAILURE() << result.text;
            continue;
        }
        auto files = itemFiles(c.root, folder);
        ASSERT_EQ(files.size(), 1u);
        std::string text = readFile(files[0]);
        for (const auto& line : c.stored) EXPECT_NE(text.find("\n" + line + "\r\n"), std::string::npos) << line << text;
        if (events) {
            auto listed = answerJSON(call("calendar_list_events", range(c.listedFrom, c.listedTo)));
            std::string id = idTitled(listed, "events", "Far");
            EXPECT_FALSE(id.empty()) << listed.description();
            EXPECT_FALSE(call("calendar_update_event", JSONObject{{"event_id", id}, {"location", "Here"}}).isError);
        } else {
            auto listed = answerJSON(call("reminder_list", JSONObject{{"list_id", collection}}));
            EXPECT_EQ(idTitled(listed, "reminders", "Far", "due_date").substr(0, 16), "3026-06-01T09:00");
        }
    }
}

// An all-day event on 0001-01-01 in a zone whose local mean time lies ahead
// of UTC begins before the year 1 in UTC, which no listing can show: its
// creation, and a change that would move an event or one occurrence there,
// are refused before anything is written.
TEST_F(CalendarFileTest, AChangeBrimletCouldNotReadBackIsRefusedWithNothingWritten) {
    const std::string allDay = calendarFile(
        "BEGIN:VEVENT\r\nUID:day\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260601\r\n"
        "DTEND;VALUE=DATE:20260602\r\nSUMMARY:Day\r\nEND:VEVENT\r\n");
    const std::string yearly = calendarFile(
        "BEGIN:VEVENT\r\nUID:yearly\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260601\r\n"
        "DTEND;VALUE=DATE:20260602\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Day\r\nEND:VEVENT\r\n");
    JSONObject firstDay{{"start_date", "0001-01-01T13:00:00"}, {"end_date", "0001-01-01T14:00:00"}};
    int row = 0;
    for (const char* zone : {"Europe/Berlin", "Pacific/Pago_Pago"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        for (const char* edit : {"create", "update", "update an occurrence"}) {
            SCOPED_TRACE(std::string(zone) + " " + edit);
            std::string folder = "zone" + std::to_string(++row);
            std::string calendar = addCalendar(folder, folder);
            JSONObject arguments = firstDay;
            const char* tool = "calendar_update_event";
            if (std::string(edit) == "create") {
                tool = "calendar_create_event";
                arguments["title"] = "Day";
                arguments["all_day"] = true;
                arguments["calendar_id"] = calendar;
            } else {
                addItem("calendars", folder, "day.ics", std::string(edit) == "update" ? allDay : yearly);
                auto listed = answerJSON(call("calendar_list_events", JSONObject{{"start_date", "2026-06-01T12:00:00"},
                                                                                   {"end_date", "2026-06-01T13:00:00"},
                                                                                   {"calendar_ids", JSONArray{calendar}}}));
                arguments["event_id"] = idTitled(listed, "events", "Day");
                ASSERT_FALSE(arguments["event_id"].stringValue()->empty()) << listed.description();
            }
            auto before = filesUnder(directory_);
            auto result = call(tool, arguments);
            EXPECT_TRUE(result.isError) << result.text;
            EXPECT_NE(result.text.find("not saved"), std::string::npos) << result.text;
            EXPECT_EQ(filesUnder(directory_), before);
        }
    }
}

// The lines of a text that start with the prefix, unfolded.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& line : ICalContentLines::unfold(text))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

icalcomponent* masterOf(const ICalComponent& calendar) {
    for (icalcomponent* vevent = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); vevent;
         vevent = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        if (!icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) return vevent;
    return nullptr;
}

// A rule libical misreads (INTERVAL as a 16-bit number) or cannot parse, and
// any line it cannot read, stay in the file as they stand through edits of
// something else: of one occurrence (or of the event, where it is listed as
// one) through the tools, which adds an override of it, and of the whole
// event, which deleting that occurrence again changes (its EXDATE); the
// walks read the rule as the file has it (INTERVAL of any size; a rule that
// cannot be read lists the event at its start alone). A parse-error marker
// another program wrote stays as it stands, and Brimlet writes none.
TEST_F(CalendarFileTest, RulesAndLinesLibicalCannotReadAreKeptThroughEditsOfSomethingElse) {
    struct Case {
        const char* rule;
        const char* unreadable;  // a further line of the event
        std::size_t listedInAWeek;  // occurrences from 2026-06-01 to 06-09
    };
    const Case cases[] = {
        {"FREQ=SECONDLY;INTERVAL=90000", "", 8},  // every 25 hours
        {"FREQ=DAILY;INTERVAL=65543", "", 1},
        {"FREQ=DAILY;INTERVAL=40000", "", 1},
        {"FREQ=SECONDLY;INTERVAL=40000", "", 17},  // a rule libical drops
        {"FREQ=DAILY;INTERVAL=2147483647", "", 1},
        {"FREQ=WEEKLY;BYDAY=MO,XX", "", 1},  // unreadable: its start alone
        {"FREQ=DAILY;INTERVAL=0", "", 1},
        {"FREQ=WEEKLY;INTERVAL=100000;BYDAY=MO;UNTIL=20300101T000000Z", "", 1},  // folded by libical
        {"FREQ=DAILY;COUNT=3", "GEO:somewhere", 3},
        {"FREQ=DAILY;COUNT=3", "ATTENDEE;VALUE=SOMETIME:mailto:a@example.org", 3},
        {"FREQ=DAILY;COUNT=3", "X-LIC-ERROR:a marker another program left", 3},
    };
    std::string calendar = addCalendar("work", "Work");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.unreadable);
        for (const auto& path : itemFiles("calendars", "work")) std::filesystem::remove(path);
        std::string ruleLine = std::string("RRULE:") + c.rule;
        std::string extra = *c.unreadable ? std::string(c.unreadable) + "\r\n" : "";
        std::string original = calendarFile(
            "BEGIN:VEVENT\r\nUID:rule\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T090000Z\r\n"
            "DTEND:20260601T100000Z\r\n" + ruleLine + "\r\n" + extra + "SUMMARY:Rule\r\nEND:VEVENT\r\n");
        addItem("calendars", "work", "rule.ics", original);
        auto file = eventsRoot_ / "work" / "rule.ics";

        auto week = answerJSON(call("calendar_list_events", range("2026-06-01T00:00:00Z", "2026-06-09T00:00:00Z")));
        EXPECT_EQ(week.find("events")->arrayValue()->size(), c.listedInAWeek) << week.description();
        auto listed = answerJSON(call("calendar_list_events", range("2026-06-01T08:00:00Z", "2026-06-01T09:30:00Z")));
        std::string id = idTitled(listed, "events", "Rule");
        ASSERT_FALSE(id.empty()) << listed.description();
        auto edited = call("calendar_update_event", JSONObject{{"event_id", id}, {"notes", "one"}});
        ASSERT_FALSE(edited.isError) << edited.text;
        std::string text = readFile(file);
        EXPECT_EQ(linesStarting(text, "DESCRIPTION:"), std::vector<std::string>{"DESCRIPTION:one"}) << text;
        auto deleted = call("calendar_delete_event", JSONObject{{"event_id", id}});
        ASSERT_FALSE(deleted.isError) << deleted.text;
        std::string whole = readFile(file);
        EXPECT_EQ(linesStarting(whole, "EXDATE").size(), 1u) << whole;

        for (const auto& result : {text, whole}) {
            EXPECT_EQ(linesStarting(result, "X-LIC-").size(), linesStarting(original, "X-LIC-").size()) << result;
            EXPECT_EQ(linesStarting(result, "RRULE"), std::vector<std::string>{ruleLine}) << result;
            EXPECT_NE(result.find("\r\n" + ruleLine + "\r\n"), std::string::npos) << result;
            auto reread = ICalComponent::parse(result);
            ASSERT_TRUE(reread);
            EXPECT_EQ(ICalRuleText::rules(masterOf(*reread)), std::vector<std::string>{c.rule});
        }
        if (*c.unreadable) {
            EXPECT_EQ(linesStarting(whole, c.unreadable), std::vector<std::string>{c.unreadable}) << whole;
        }
    }
}

// The titles an answer lists, in its order.
std::vector<std::string> titlesOf(const JSONValue& answer, const char* list) {
    std::vector<std::string> titles;
    for (const auto& item : *answer.find(list)->arrayValue()) titles.push_back(*item.find("title")->stringValue());
    return titles;
}

// A file in another encoding than UTF-8 (Latin-1 here: "\xFC" is ü) costs
// nothing else: every calendar and list is listed, its items and names with
// U+FFFD for the bytes that are not UTF-8, and an edit of something else
// keeps those bytes as the file has them.
TEST_F(CalendarFileTest, ItemsAndNamesNotInUTF8AreListedWithTheBytesTheyCannotSayReplaced) {
    const std::string replaced = "\xEF\xBF\xBD";
    addCalendar("home", "Home");
    addCalendar("trip", "Trip");
    addCalendar("outings", "Ausfl\xFCge");
    addItem("calendars", "home", "dentist.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:dentist\r\n"
            "DTSTAMP:20270101T000000Z\r\nDTSTART:20270301T100000Z\r\nDTEND:20270301T110000Z\r\n"
            "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    addItem("calendars", "trip", "bridge.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:bridge\r\n"
            "DTSTAMP:20270101T000000Z\r\nDTSTART:20270301T120000Z\r\nDTEND:20270301T130000Z\r\n"
            "SUMMARY:Br\xFC" "cke\r\nLOCATION:M\xFCnchen\r\nDESCRIPTION:Gr\xFC\xDF" "e\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    addReminderList("errands", "Errands");
    addReminderList("shopping", "Eink\xE4ufe");
    addItem("reminders", "errands", "milk.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:milk\r\n"
            "DTSTAMP:20270101T000000Z\r\nSUMMARY:Milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    addItem("reminders", "shopping", "cheese.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:cheese\r\n"
            "DTSTAMP:20270101T000000Z\r\nSUMMARY:K\xE4se\r\nDESCRIPTION:Gouda \xBD kg\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");

    auto events = call("calendar_list_events", range("2027-03-01T00:00:00Z", "2027-03-02T00:00:00Z"));
    ASSERT_FALSE(events.isError) << events.text;
    auto listed = answerJSON(events);
    EXPECT_EQ(titlesOf(listed, "events"), (std::vector<std::string>{"Dentist", "Br" + replaced + "cke"}));
    const auto& bridge = (*listed.find("events")->arrayValue())[1];
    EXPECT_EQ(*bridge.find("location")->stringValue(), "M" + replaced + "nchen");
    EXPECT_EQ(*bridge.find("notes")->stringValue(), "Gr" + replaced + replaced + "e");

    auto calendars = call("calendar_list");
    ASSERT_FALSE(calendars.isError) << calendars.text;
    EXPECT_EQ(titlesOf(answerJSON(calendars), "calendars"),
              (std::vector<std::string>{"Ausfl" + replaced + "ge", "Home", "Trip"}));

    auto reminders = call("reminder_list");
    ASSERT_FALSE(reminders.isError) << reminders.text;
    auto todos = answerJSON(reminders);
    auto titles = titlesOf(todos, "reminders");
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"K" + replaced + "se", "Milk"}));
    for (const auto& todo : *todos.find("reminders")->arrayValue()) {
        if (*todo.find("title")->stringValue() == "Milk") continue;
        EXPECT_EQ(*todo.find("notes")->stringValue(), "Gouda " + replaced + " kg");
        EXPECT_EQ(*todo.find("list")->stringValue(), "Eink" + replaced + "ufe");
    }
    auto lists = call("reminder_list_lists");
    ASSERT_FALSE(lists.isError) << lists.text;
    auto listTitles = titlesOf(answerJSON(lists), "reminder_lists");
    std::sort(listTitles.begin(), listTitles.end());
    EXPECT_EQ(listTitles, (std::vector<std::string>{"Eink" + replaced + "ufe", "Errands"}));

    auto renamed = call("calendar_update_event", JSONObject{{"event_id", idTitled(listed, "events", "Br" + replaced + "cke")},
                                                            {"title", "Bridge"}});
    ASSERT_FALSE(renamed.isError) << renamed.text;
    std::string written = readFile(eventsRoot_ / "trip" / "bridge.ics");
    EXPECT_NE(written.find("SUMMARY:Bridge\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nLOCATION:M\xFCnchen\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nDESCRIPTION:Gr\xFC\xDF" "e\r\n"), std::string::npos) << written;
}

// A file holding an event and a to-do beside components nested `levels`
// deep in its VCALENDAR, each level opened by `begin` and, unless `end` is
// empty, closed by `end`.
std::string nestedFile(std::size_t levels, const std::string& begin, const std::string& end) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                       "BEGIN:VEVENT\r\nUID:beside\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T090000Z\r\n"
                       "DTEND:20260601T100000Z\r\nSUMMARY:Beside\r\nEND:VEVENT\r\n"
                       "BEGIN:VTODO\r\nUID:chore\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Chore\r\nEND:VTODO\r\n";
    text.reserve(text.size() + levels * (begin.size() + end.size()) + 32);
    for (std::size_t level = 0; level < levels; ++level) text += begin;
    for (std::size_t level = 0; level < levels; ++level) text += end;
    return text + "END:VCALENDAR\r\n";
}

// Nesting is bounded at 64 levels (the VCALENDAR one of them), far past any
// real calendar. A file nested deeper (up to the size cap; with BEGIN lines
// libical reads as such however they are written, closed or not, a NUL byte
// inside them included) is
// left out of listings with a log line naming it, the other files and
// calendars still listed, and every edit of its items is refused with a
// clear error and nothing written; the process outlives them all (nothing
// recurses once per level of a file, and libical never sees one). A file
// at the bound is listed and edited as any other.
TEST_F(CalendarFileTest, AFileNestedPastTheBoundIsLeftOutAndItsItemsAreRefusedForEdits) {
    struct Case {
        const char* name;
        std::size_t levels;  // below the VCALENDAR
        std::string begin;
        std::string end;
        bool read;
    };
    const Case cases[] = {
        {"at the bound", 63, "BEGIN:X-N\r\n", "END:X-N\r\n", true},
        {"one level past it", 64, "BEGIN:X-N\r\n", "END:X-N\r\n", false},
        {"120,000 levels (2.4 MB)", 120000, "BEGIN:X-N\r\n", "END:X-N\r\n", false},
        {"700,000 levels (14 MB)", 700000, "BEGIN:X-N\r\n", "END:X-N\r\n", false},
        {"1,000 levels never closed", 1000, "BEGIN:X-N\r\n", "", false},
        {"1,000 levels, white space after BEGIN", 1000, "begin \t:X-N\r\n", "END:X-N\r\n", false},
        // A NUL byte is no part of what libical reads: these are BEGIN and
        // END lines to it, and count so.
        {"120,000 levels, a NUL inside BEGIN and END", 120000, "BEG\0IN:X-N\r\n"s, "EN\0D:X-N\r\n"s, false},
        {"1,000 levels, a NUL after BEGIN", 1000, "BEGIN\0:X-N\r\n"s, "END:X-N\r\n", false},
    };
    addCalendar("plain", "Plain");
    addItem("calendars", "plain", "plain.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:plain\r\n"
            "DTSTAMP:20260101T000000Z\r\nDTSTART:20260601T110000Z\r\nSUMMARY:Plain\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = "nest" + std::to_string(++folder);
        addCalendar(name, "Nested " + name);
        std::string list = addReminderList(name, "Nested " + name);
        // The items as they were before another program nested the file.
        std::string shallow = nestedFile(0, "", "");
        addItem("calendars", name, "nested.ics", shallow);
        addItem("reminders", name, "nested.ics", shallow);
        auto day = range("2026-06-01T00:00:00Z", "2026-06-02T00:00:00Z");
        std::string beside = idTitled(answerJSON(call("calendar_list_events", day)), "events", "Beside");
        std::string chore =
            idTitled(answerJSON(call("reminder_list", JSONObject{{"list_id", list}})), "reminders", "Chore", "id");
        ASSERT_FALSE(beside.empty());
        ASSERT_FALSE(chore.empty());

        std::string nested = nestedFile(c.levels, c.begin, c.end);
        ASSERT_LE(nested.size(), 16u * 1024 * 1024);
        addItem("calendars", name, "nested.ics", nested);
        addItem("reminders", name, "nested.ics", nested);
        TestLogging::sink().clear();
        auto listed = answerJSON(call("calendar_list_events", day));
        auto reminders = answerJSON(call("reminder_list", JSONObject{{"list_id", list}}));
        EXPECT_EQ(idTitled(listed, "events", "Plain").empty(), false) << listed.description();
        EXPECT_EQ(idTitled(listed, "events", "Beside"), c.read ? beside : "");
        EXPECT_EQ(idTitled(reminders, "reminders", "Chore", "id"), c.read ? chore : "");
        for (const char* root : {"calendars", "reminders"}) {
            std::string line = "⚠️ Calendar file left out: its components are nested more than 64 levels deep: " +
                               (directory_ / root / name / "nested.ics").string();
            EXPECT_EQ(TestLogging::sink().contains(line), !c.read) << line;
        }

        const ToolResult edits[] = {
            call("calendar_update_event", JSONObject{{"event_id", beside}, {"title", "Renamed"}}),
            call("reminder_update", JSONObject{{"reminder_id", chore}, {"completed", true}}),
            call("calendar_delete_event", JSONObject{{"event_id", beside}}),
            call("reminder_delete", JSONObject{{"reminder_id", chore}}),
        };
        for (const auto& result : edits) {
            EXPECT_EQ(result.isError, !c.read) << result.text;
            if (!c.read) {
                EXPECT_NE(result.text.find("The calendar file was not changed: its components are nested more than 64 "
                                           "levels deep"),
                          std::string::npos)
                    << result.text;
            }
        }
        // Refused: nothing written. Read: the item is gone, every other line
        // (the nesting) stays.
        std::string levels = nested.substr(nested.find("END:VTODO\r\n") + 11);
        for (auto [root, uid] : {std::pair{"calendars", "UID:beside"}, std::pair{"reminders", "UID:chore"}}) {
            std::string written = readFile(directory_ / root / name / "nested.ics");
            if (!c.read) {
                EXPECT_EQ(written, nested) << root;
            } else {
                EXPECT_EQ(written.find(uid), std::string::npos) << written;
                EXPECT_NE(written.find(levels), std::string::npos) << written;
            }
        }
    }
}

// A calendar of `size` bytes: the event "Large" (its DESCRIPTION, folded,
// makes up the size) and the event "Other", on 1 and 2 March 2024.
std::string largeFile(std::size_t size) {
    std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                       "BEGIN:VEVENT\r\nUID:large\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240301T100000Z\r\n"
                       "DTEND:20240301T110000Z\r\nSUMMARY:Large\r\nDESCRIPTION:";
    std::string tail = "\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:other\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240302T100000Z\r\n"
                       "DTEND:20240302T110000Z\r\nSUMMARY:Other\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string fold = "\r\n " + std::string(72, 'x');
    std::size_t folds = (size - head.size() - tail.size()) / fold.size();
    std::string text = head + std::string(size - head.size() - tail.size() - folds * fold.size(), 'x');
    text.reserve(size);
    for (std::size_t at = 0; at < folds; ++at) text += fold;
    return text + tail;
}

// Brimlet reads item files of at most 16 MiB. An edit or a create whose file
// would be larger is refused before anything is written, with an error
// saying so: the file stays as it was and listed, and a create leaves no
// file. A file larger than that is left out of listings with a log line
// naming it.
TEST_F(CalendarFileTest, AFileLargerThanBrimletReadsIsNeverWrittenAndIsNamedWhenLeftOut) {
    constexpr std::size_t cap = 16u * 1024 * 1024;
    const char* refusal = "the calendar file would be larger than 16 MiB";
    std::string calendar = addCalendar("work", "Work");
    auto march = range("2024-03-01T00:00:00Z", "2024-03-03T00:00:00Z");
    auto file = eventsRoot_ / "work" / "large.ics";

    // A title set in a file 20 bytes under the cap: its bookkeeping lines
    // would take it past.
    std::string text = largeFile(cap - 20);
    addItem("calendars", "work", "large.ics", text);
    std::string id = idTitled(answerJSON(call("calendar_list_events", march)), "events", "Large");
    ASSERT_FALSE(id.empty());
    auto edit = call("calendar_update_event", JSONObject{{"event_id", id}, {"title", "Larger"}});
    EXPECT_TRUE(edit.isError);
    EXPECT_NE(edit.text.find(refusal), std::string::npos) << edit.text;
    EXPECT_TRUE(readFile(file) == text);
    auto listed = answerJSON(call("calendar_list_events", march));
    EXPECT_EQ(idTitled(listed, "events", "Large"), id);
    EXPECT_EQ(listed.find("events")->arrayValue()->size(), 2u);

    // A new event whose notes would take its file past the cap.
    auto create = call("calendar_create_event", JSONObject{{"title", "Huge"},
                                                           {"start_date", "2024-03-01T12:00:00Z"},
                                                           {"end_date", "2024-03-01T13:00:00Z"},
                                                           {"calendar_id", calendar},
                                                           {"notes", std::string(cap, 'n')}});
    EXPECT_TRUE(create.isError);
    EXPECT_NE(create.text.find(refusal), std::string::npos) << create.text.substr(0, 200);
    EXPECT_EQ(itemFiles("calendars", "work").size(), 1u);

    // A file past the cap beside the others.
    addItem("calendars", "work", "larger.ics", largeFile(cap + 1));
    addItem("calendars", "work", "other.ics", largeFile(4096));
    TestLogging::sink().clear();
    listed = answerJSON(call("calendar_list_events", march));
    EXPECT_EQ(listed.find("events")->arrayValue()->size(), 4u) << "large.ics and other.ics, each two";
    EXPECT_TRUE(TestLogging::sink().contains("⚠️ Calendar file left out: it is larger than 16 MiB, more than Brimlet "
                                             "reads: " +
                                             (eventsRoot_ / "work" / "larger.ics").string()));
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
