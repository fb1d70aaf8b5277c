/*
 * Tests the calendar tools end to end: listing calendars, creating, listing, updating and deleting
 * events. Each test builds calendar folders and iCalendar files with CalendarFixture helpers
 * (addCalendar, addReminderList, addFixture, addItem), calls a tool by name through call(), then
 * checks the headline line, the JSON after it, and the files on disk. Expected times show the
 * answers written in the local zone, +01:00 in winter and +02:00 in summer. Several tests push
 * listings past their limits: the four-year search span, the per-rule occurrence cap and the total
 * event cap, each reported through search_end_date and truncated.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarToolsTest = CalendarFixture;

// Exact refusal that calendar_create_event and calendar_update_event give for any start or end
// date they cannot parse; the tests compare the whole text, so a change to the wording must be
// made here too.
const std::string createDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T10:00:00Z' for UTC or '2024-01-15T10:00:00' for "
    "local time)";
// The refusal from calendar_list_events; it differs from the create text only in the midnight
// example times.
const std::string listDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T00:00:00Z' for UTC or '2024-01-15T00:00:00' for "
    "local time)";

// Only event calendars are counted: the reminder list made here is left out, so two of the three
// collections are found.
TEST_F(CalendarToolsTest, ListsEventCalendarsWithTheirDictionaries) {
    std::string home = addCalendar("home", "Home", "#FF8000");
    std::string shared = addCalendar("shared", "Shared", "", false);
    addReminderList("todo", "Todo");
    auto result = call("calendar_list");
    ASSERT_FALSE(result.isError);
    EXPECT_EQ(headline(result), "Found 2 event calendars:");
    // The hex colour is answered as RGBA fractions: #FF8000 gives 255/255 = 1, 128/255 ≈
    // 0.5019608, 0, and alpha 1. A calendar made with an empty colour answers an empty array, and
    // the read-only one reports allowsContentModifications false.
    EXPECT_EQ(answerJSON(result),
              JSONValue(JSONObject{
                  {"count", 2},
                  {"calendars", JSONArray{JSONObject{{"id", home},
                                                     {"title", "Home"},
                                                     {"type", 0},
                                                     {"color", JSONArray{1, 0.5019608, 0, 1}},
                                                     {"allowsContentModifications", true}},
                                          JSONObject{{"id", shared},
                                                     {"title", "Shared"},
                                                     {"type", 0},
                                                     {"color", JSONArray{}},
                                                     {"allowsContentModifications", false}}}}}));
    // Checks the key order in the serialized text: allowsContentModifications comes before
    // "color", as alphabetical key order gives.
    EXPECT_LT(result.text.find("allowsContentModifications"), result.text.find("\"color\""));
}

// The calendar_type string is echoed in the headline exactly as given, even misspelled or
// capitalised, and still counts the event calendar. A non-string value or a missing one falls back
// to the word "event". Only "birthday" finds nothing.
TEST_F(CalendarToolsTest, CalendarTypeWordIsEchoedAndBirthdayListsNone) {
    addCalendar("home", "Home");
    struct Case {
        ToolArguments arguments;
        const char* headline;
    };
    const Case cases[] = {
        {JSONObject{{"calendar_type", "Event"}}, "Found 1 Event calendars:"},
        {JSONObject{{"calendar_type", "evnt"}}, "Found 1 evnt calendars:"},
        {JSONObject{{"calendar_type", 4}}, "Found 1 event calendars:"},
        {JSONObject{}, "Found 1 event calendars:"},
        {JSONObject{{"calendar_type", "birthday"}}, "Found 0 birthday calendars:"},
    };
    for (const auto& c : cases) EXPECT_EQ(headline(call("calendar_list", c.arguments)), c.headline);
}

// A start given in UTC and an end given without an offset are both answered in local time. 10:00Z
// becomes 11:00+01:00. The end, 11:30 local, is stored as 10:30Z, as the DTEND check below shows.
TEST_F(CalendarToolsTest, CreatesAnEventAsValidICalendarAndAnswersInTheLocalZone) {
    std::string work = addCalendar("work", "Work");
    JSONObject arguments = event("Review / plan", "2024-01-15T10:00:00Z", "2024-01-15T11:30:00");
    arguments["calendar_id"] = work;
    arguments["location"] = "Room 4";
    arguments["notes"] = "Bring notes";
    auto result = call("calendar_create_event", arguments);
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(headline(result), "Event created successfully:");
    JSONValue answer = answerJSON(result);
    EXPECT_EQ(*answer.find("title"), JSONValue("Review / plan"));
    EXPECT_EQ(*answer.find("calendar"), JSONValue("Work"));
    EXPECT_EQ(*answer.find("start_date"), JSONValue("2024-01-15T11:00:00+01:00"));
    EXPECT_EQ(*answer.find("end_date"), JSONValue("2024-01-15T11:30:00+01:00"));
    // The raw answer text escapes the slash in the title as "\/", while the parsed JSON and the
    // stored SUMMARY keep the plain slash.
    EXPECT_NE(result.text.find("Review \\/ plan"), std::string::npos);

    auto files = itemFiles("calendars", "work");
    ASSERT_EQ(files.size(), 1u);
    std::string text = readFile(files[0]);
    // Each required iCalendar property must appear somewhere in the single written file; the
    // stream message prints the whole file when one is missing.
    for (const char* expected : {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:", "BEGIN:VEVENT", "UID:", "DTSTAMP:",
                                 "DTSTART:20240115T100000Z", "DTEND:20240115T103000Z", "SUMMARY:Review / plan",
                                 "LOCATION:Room 4", "DESCRIPTION:Bring notes", "END:VCALENDAR"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // A non-string event_id is looked up as an empty string, so the ASSERT_TRUE below fails
    // cleanly instead of dereferencing an empty optional.
    auto stored = store_->eventWithIdentifier(answer.find("event_id")->stringValue() ? *answer.find("event_id")->stringValue() : "");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->location, "Room 4");
    EXPECT_FALSE(stored->isAllDay);
}

// Absent arguments, an empty object, a title that is not a string, and a missing end_date all give
// the same message naming all three parameters. Malformed dates get the date refusal: a date
// without a time, a day-first form, and a five-digit year.
TEST_F(CalendarToolsTest, CreateRefusesMissingArgumentsAndBadDates) {
    addCalendar("work", "Work");
    const std::string missing = "Missing required parameters: title, start_date, end_date";
    struct Case {
        ToolArguments arguments;
        std::string text;
    };
    const Case cases[] = {
        {std::nullopt, missing},
        {JSONObject{}, missing},
        {JSONObject{{"title", 5}, {"start_date", "2024-01-15T10:00:00Z"}, {"end_date", "2024-01-15T11:00:00Z"}}, missing},
        {JSONObject{{"title", "T"}, {"start_date", "2024-01-15T10:00:00Z"}}, missing},
        {event("T", "2024-01-15", "2024-01-15T11:00:00Z"), createDateRefusal},
        {event("T", "2024-01-15T10:00:00Z", "15/01/2024 11:00"), createDateRefusal},
        {event("T", "2024-01-15T10:00:00Z", "99999-01-15T11:00:00Z"), createDateRefusal},
    };
    // ToolResult is compared whole, so both isError and the exact text must match.
    for (const auto& c : cases) EXPECT_EQ(call("calendar_create_event", c.arguments), ToolResult::failure(c.text));
    // No refused call may leave a file behind in the calendar.
    EXPECT_TRUE(itemFiles("calendars", "work").empty());
}

// Choosing calendar_id: an unknown id and a path-like one are not found. A read-only calendar and
// a reminder list are refused by the store with its own message. An id that is not a string falls
// back to the default calendar.
TEST_F(CalendarToolsTest, CreateChoosesTheCalendarOrRefuses) {
    std::string work = addCalendar("work", "Work");
    std::string list = addReminderList("todo", "Todo");
    std::string archive = addCalendar("archive", "Archive", "", false);
    struct Case {
        JSONValue calendarId;
        bool isError;
        std::string text;
    };
    const Case cases[] = {
        {"no-such-calendar", true, "Failed to find calendar"},
        {"../work", true, "Failed to find calendar"},
        {archive, true, "Failed to create event: The calendar is read-only."},
        {list, true, "Failed to create event: This calendar does not allow events."},
        {42, false, "Work"},  // another kind: the default calendar (the first writable one)
        {work, false, "Work"},
    };
    // Each case creates its own event, so a success in one case does not affect the next.
    for (const auto& c : cases) {
        JSONObject arguments = event("T", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z");
        arguments["calendar_id"] = c.calendarId;
        auto result = call("calendar_create_event", arguments);
        EXPECT_EQ(result.isError, c.isError) << result.text;
        if (c.isError) EXPECT_EQ(result.text, c.text);
        else EXPECT_EQ(*answerJSON(result).find("calendar"), JSONValue(c.text));
    }
}

// With no calendar at all, creating an event first makes one titled "Calendar" and files the event
// there.
TEST_F(CalendarToolsTest, CreateMakesADefaultCalendarInAnEmptyRoot) {
    auto result = call("calendar_create_event", event("First", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z"));
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(*answerJSON(result).find("calendar"), JSONValue("Calendar"));
}

// The tool does not check that the end comes after the start; the store refuses the inverted span,
// and its message is prefixed with "Failed to create event:".
TEST_F(CalendarToolsTest, CreateHandsAnInvertedSpanToTheStoreWhichRefusesIt) {
    addCalendar("work", "Work");
    auto result = call("calendar_create_event", event("T", "2024-01-15T11:00:00Z", "2024-01-15T10:00:00Z"));
    EXPECT_EQ(result, ToolResult::failure("Failed to create event: The start date must be before the end date."));
}

// The string "true" leaves the event timed. Only the JSON boolean true makes it all-day, answered
// from 00:00:00 on the first day to 23:59:59 on the last.
TEST_F(CalendarToolsTest, AllDayOnlyForTheBooleanTrue) {
    addCalendar("work", "Work");
    JSONObject arguments = event("Holiday", "2024-01-15T10:00:00", "2024-01-16T12:00:00");
    arguments["all_day"] = "true";
    auto timed = answerJSON(call("calendar_create_event", arguments));
    EXPECT_EQ(*timed.find("start_date"), JSONValue("2024-01-15T10:00:00+01:00"));
    arguments["all_day"] = true;
    auto allDay = call("calendar_create_event", arguments);
    ASSERT_FALSE(allDay.isError) << allDay.text;
    EXPECT_EQ(*answerJSON(allDay).find("start_date"), JSONValue("2024-01-15T00:00:00+01:00"));
    EXPECT_EQ(*answerJSON(allDay).find("end_date"), JSONValue("2024-01-16T23:59:59+01:00"));
    // Both created events fall in this window, but only the second is flagged all_day, so the
    // count is 1.
    auto listed = answerJSON(call("calendar_list_events", range("2024-01-15T00:00:00", "2024-01-17T00:00:00")));
    int allDayCount = 0;
    for (const auto& e : *listed.find("events")->arrayValue()) allDayCount += *e.find("all_day") == JSONValue(true);
    EXPECT_EQ(allDayCount, 1);
    bool foundDateFile = false;
    for (const auto& file : itemFiles("calendars", "work")) {
        std::string text = readFile(file);
        // In the file, all-day dates are written as DATE values with an exclusive end: the 16th as
        // the last day gives DTEND 20240117.
        if (text.find("DTSTART;VALUE=DATE:20240115") != std::string::npos) {
            foundDateFile = true;
            EXPECT_NE(text.find("DTEND;VALUE=DATE:20240117"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(foundDateFile);
}

// The fixture's weekly 09:30 standup is read as written by another program: three January
// occurrences are listed, and each has its own id even though they come from one file.
TEST_F(CalendarToolsTest, ListsOccurrencesOfAWeeklyEventWrittenElsewhere) {
    std::string team = addCalendar("team", "Team");
    addFixture("calendars", "team", "weekly-standup.ics");
    auto result = call("calendar_list_events", range("2024-01-01T00:00:00", "2024-02-01T00:00:00"));
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(headline(result), "Found 3 events:");  // 8, 22 and 29 January; the 15th is excluded
    auto events = *answerJSON(result).find("events")->arrayValue();
    std::vector<std::string> starts;
    for (const auto& e : events) starts.push_back(*e.find("start_date")->stringValue());
    EXPECT_EQ(starts, (std::vector<std::string>{"2024-01-08T09:30:00+01:00", "2024-01-22T09:30:00+01:00",
                                                "2024-01-29T09:30:00+01:00"}));
    EXPECT_EQ(*events[0].find("end_date"), JSONValue("2024-01-08T09:45:00+01:00"));
    EXPECT_EQ(*events[0].find("calendar"), JSONValue("Team"));
    // Absent LOCATION and DESCRIPTION are answered as empty strings, not omitted.
    EXPECT_EQ(*events[0].find("location"), JSONValue(""));
    EXPECT_EQ(*events[0].find("notes"), JSONValue(""));
    EXPECT_NE(*events[0].find("id"), *events[1].find("id"));

    // In July the same 09:30 wall-clock time is kept, now at +02:00.
    auto summer = answerJSON(call("calendar_list_events", range("2024-07-01T00:00:00Z", "2024-07-02T00:00:00Z")));
    EXPECT_EQ(*(*summer.find("events")->arrayValue())[0].find("start_date"), JSONValue("2024-07-01T09:30:00+02:00"));
}

// An event repeating by the rule without end, first from `start` to `end`
// (by default 10:00 to 11:00 in Berlin on 1 January 2024).
std::string repeating(const std::string& uid, const std::string& rule, const std::string& start = "20240101T090000Z",
                      const std::string& end = "20240101T100000Z") {
    // Builds a one-event calendar with CRLF line ends. The rule text goes in after "RRULE:" as is,
    // so a caller can add further properties by embedding "\r\n" in it, as the minutely EXDATE
    // case does.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\nRRULE:" + rule +
           "\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The daily 10:00 event runs from 1 January 2024. Four years hold 366 + 365 + 365 + 365 = 1461
// days, so any end at or past 2028-01-01 finds 1461 events and reports the search end at the
// four-year mark. An earlier end reports that end itself. A search from year 1 stops four years
// on, in the offset the local zone had then, long before the event. An end before the start finds
// nothing and reports the requested end. None of these cases is flagged truncated.
TEST_F(CalendarToolsTest, AListingLooksAtMostFourYearsPastItsStartAndSaysWhereItStopped) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "daily.ics", repeating("daily", "FREQ=DAILY"));
    struct Case {
        const char* start;
        const char* end;
        const char* headline;
        const char* lastStart;  // none when nothing is found
        const char* searchEnd;
    };
    const Case cases[] = {
        // a thousand years
        {"2024-01-01T00:00:00", "3024-01-01T00:00:00", "Found 1461 events:", "2027-12-31T10:00:00+01:00",
         "2028-01-01T00:00:00+01:00"},
        // exactly four
        {"2024-01-01T00:00:00", "2028-01-01T00:00:00", "Found 1461 events:", "2027-12-31T10:00:00+01:00",
         "2028-01-01T00:00:00+01:00"},
        {"2024-01-01T00:00:00", "2027-12-31T00:00:00", "Found 1460 events:", "2027-12-30T10:00:00+01:00",
         "2027-12-31T00:00:00+01:00"},
        {"2024-01-01T00:00:00", "2024-01-03T00:00:00", "Found 2 events:", "2024-01-02T10:00:00+01:00",
         "2024-01-03T00:00:00+01:00"},
        // the calendar's whole range: four years from year 1, long before the event
        {"0001-01-01T00:00:00Z", "9999-12-31T00:00:00Z", "Found 0 events:", nullptr, "0005-01-01T00:53:00+00:53"},
        {"2024-01-01T00:00:00", "2023-01-01T00:00:00", "Found 0 events:", nullptr, "2023-01-01T00:00:00+01:00"},
    };
    for (const auto& c : cases) {
        auto result = call("calendar_list_events", range(c.start, c.end));
        ASSERT_FALSE(result.isError) << result.text;
        EXPECT_EQ(headline(result), c.headline) << c.start << " " << c.end;
        auto answer = answerJSON(result);
        auto events = *answer.find("events")->arrayValue();
        if (c.lastStart) {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(*events.back().find("start_date"), JSONValue(c.lastStart)) << c.end;
        }
        // The substring keeps the failure message short, since a thousand-event answer is long.
        ASSERT_TRUE(answer.find("search_end_date")) << result.text.substr(0, 300);
        EXPECT_EQ(*answer.find("search_end_date"), JSONValue(c.searchEnd)) << c.start << " " << c.end;
        EXPECT_EQ(*answer.find("truncated"), JSONValue(false)) << c.start << " " << c.end;
    }
}

// The secondly and hourly events both start at 00:00Z. With a cap of 1,500 occurrences per rule,
// the secondly one fills the cap by 00:24:59. A window ending at 00:25:00 shows the window end is
// exclusive: exactly 1,500 occurrences and no truncation. One second more leaves an occurrence out
// and sets truncated. The hourly rule's second occurrence, at 01:00, lies past where the listing
// stops, so it stays at 1.
TEST_F(CalendarToolsTest, RulesFinerThanDailyAnswerAtMostTheOccurrenceCapEachAndSaySo) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "secondly.ics",
            repeating("secondly", "FREQ=SECONDLY", "20240101T000000Z", "20240101T000001Z"));
    addItem("calendars", "work", "hourly.ics", repeating("hourly", "FREQ=HOURLY", "20240101T000000Z", "20240101T000001Z"));
    // Widened to int64 so it can sit in the Case fields next to the literal counts.
    const auto cap = static_cast<std::int64_t>(CalendarStore::maximumOccurrencesPerSearch);
    struct Case {
        const char* end;
        std::int64_t secondly;
        std::int64_t hourly;
        bool truncated;
    };
    const Case cases[] = {
        {"2024-01-01T00:01:00Z", 60, 1, false},
        {"2024-01-01T00:25:00Z", cap, 1, false},  // the cap's last occurrence is the window's last one
        {"2024-01-01T00:25:01Z", cap, 1, true},  // one more in the window
        // A week and four years: the listing ends where the secondly event's
        // first occurrence left out starts, at 00:25.
        {"2024-01-08T00:00:00Z", cap, 1, true},
        {"2028-01-01T00:00:00Z", cap, 1, true},
    };
    for (const auto& c : cases) {
        auto answer = answerJSON(call("calendar_list_events", range("2024-01-01T00:00:00Z", c.end)));
        std::map<std::string, std::int64_t> counted;
        for (const auto& event : *answer.find("events")->arrayValue()) ++counted[*event.find("title")->stringValue()];
        EXPECT_EQ(counted["secondly"], c.secondly) << c.end;
        EXPECT_EQ(counted["hourly"], c.hourly) << c.end;
        ASSERT_TRUE(answer.find("truncated")) << c.end;
        EXPECT_EQ(*answer.find("truncated"), JSONValue(c.truncated)) << c.end;
    }
    // The first occurrences are the ones kept; an excluded one is not counted.
    addItem("calendars", "work", "minutely.ics",
            repeating("minutely", "FREQ=MINUTELY\r\nEXDATE:20240101T000100Z", "20240101T000000Z", "20240101T000001Z"));
    auto week = answerJSON(call("calendar_list_events", range("2024-01-01T00:00:00Z", "2024-01-08T00:00:00Z")));
    std::map<std::string, std::vector<std::string>> starts;
    for (const auto& event : *week.find("events")->arrayValue())
        starts[*event.find("title")->stringValue()].push_back(*event.find("start_date")->stringValue());
    // Kept occurrences start at the window start: 00:00Z is 01:00 local, and the 1,500th is 1,499
    // seconds later.
    ASSERT_EQ(starts["secondly"].size(), CalendarStore::maximumOccurrencesPerSearch);
    EXPECT_EQ(starts["secondly"].front(), "2024-01-01T01:00:00+01:00");
    EXPECT_EQ(starts["secondly"].back(), "2024-01-01T01:24:59+01:00");  // 1,499 seconds on
    // The minutely rule is cut where the listing stopped, at 00:25Z; minute 1 is excluded, and the
    // exclusion does not use up a place in its cap.
    ASSERT_EQ(starts["minutely"].size(), 24u);  // minutes 0 and 2 to 24
    EXPECT_EQ(starts["minutely"][1], "2024-01-01T01:02:00+01:00");
    EXPECT_EQ(*week.find("search_end_date"), JSONValue("2024-01-01T01:25:00+01:00"));
}

// Tests three limits: overrides counting toward the cap, a rule followed from the window start
// rather than its first instance, and a counted rule stopped by its instance limit.
TEST_F(CalendarToolsTest, ChangedOccurrencesCountTowardsTheCapAndARuleCutByItsInstanceLimitSaysSo) {
    std::string work = addCalendar("work", "Work");
    std::string other = addCalendar("other", "Other");
    // Three occurrences moved by half a minute: they are answered from their
    // overrides and count among the 1,500.
    std::string changed;
    // Each override keeps the rule's UID and its original minute as RECURRENCE-ID, and moves the
    // start 30 seconds later.
    for (const char* minute : {"0001", "0002", "0003"}) {
        changed += std::string("BEGIN:VEVENT\r\nUID:minutely\r\nDTSTAMP:20240101T000000Z\r\nRECURRENCE-ID:20240101T") +
                   minute + "00Z\r\nDTSTART:20240101T" + minute + "30Z\r\nDTEND:20240101T" + minute +
                   "31Z\r\nSUMMARY:minutely\r\nEND:VEVENT\r\n";
    }
    std::string minutely = repeating("minutely", "FREQ=MINUTELY", "20240101T000000Z", "20240101T000001Z");
    // The overrides are placed before END:VCALENDAR, so they belong to the same calendar object as
    // the rule.
    minutely.insert(minutely.find("END:VCALENDAR"), changed);
    addItem("calendars", "work", "minutely.ics", minutely);
    // A secondly rule from two days before: it is followed from the window
    // on, not from its first instance, and keeps its first 1,500 there.
    addItem("calendars", "other", "early.ics", repeating("early", "FREQ=SECONDLY", "20231230T000000Z", "20231230T000001Z"));
    // Every other second from four days before, counted: a rule with COUNT
    // is followed from its first instance, no further than its instance
    // limit (about 56 hours), short of the first of January; the listing
    // says so and still reaches the end of its window.
    std::string limited = addCalendar("limited", "Limited");
    addItem("calendars", "limited", "limited.ics",
            repeating("limited", "FREQ=SECONDLY;INTERVAL=2;COUNT=300000", "20231228T000000Z", "20231228T000001Z"));
    struct Case {
        // A reference member is enough here because work, other and limited outlive the loop.
        const std::string& calendar;
        const char* start;
        const char* end;
        std::size_t count;
        bool truncated;
    };
    // The window from 00:00Z to 01:00Z the next day spans 1,500 minutes, so the rule gives exactly
    // the cap. Adding one second brings minute 1,500 into the window and sets truncated. The
    // limited rule reaches no occurrence in January, yet its search end is still the window end:
    // 00:00Z on the 2nd, shown as 01:00+01:00.
    const Case cases[] = {
        {work, "2024-01-01T00:00:00Z", "2024-01-02T01:00:00Z", 1500, false},  // minutes 0 to 1,499
        {work, "2024-01-01T00:00:00Z", "2024-01-02T01:00:01Z", 1500, true},
        {other, "2023-12-30T00:00:00Z", "2023-12-30T00:00:05Z", 5, false},
        {other, "2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z", 1500, true},
        {limited, "2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z", 0, true},
    };
    for (const auto& c : cases) {
        JSONObject arguments = range(c.start, c.end);
        arguments["calendar_ids"] = JSONArray{c.calendar};
        auto answer = answerJSON(call("calendar_list_events", arguments));
        EXPECT_EQ(answer.find("events")->arrayValue()->size(), c.count) << c.start << " " << c.end;
        ASSERT_TRUE(answer.find("truncated")) << c.start;
        EXPECT_EQ(*answer.find("truncated"), JSONValue(c.truncated)) << c.start << " " << c.end;
        if (c.count == 0) {
            EXPECT_EQ(*answer.find("search_end_date"), JSONValue("2024-01-02T01:00:00+01:00"));
        }
    }
}

// Tests the cap on events across all files in one listing, as opposed to the per-rule cap.
TEST_F(CalendarToolsTest, AListingOverTheTotalKeepsItsFirstEventsAndSaysWhereItStopped) {
    addCalendar("work", "Work");
    // Twenty minutely events: 30,000 occurrences in their first 1,500
    // minutes, more than the store holds at once, so later files are read
    // in a narrowed window.
    for (int index = 0; index < 20; ++index) {
        // Sixteen bytes hold "every-" plus two digits and the terminating NUL.
        char name[16];
        std::snprintf(name, sizeof name, "every-%02d", index);
        addItem("calendars", "work", std::string(name) + ".ics",
                repeating(name, "FREQ=MINUTELY", "20240101T000000Z", "20240101T000030Z"));
    }
    addItem("calendars", "work", "single.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:single\r\n"
            "DTSTAMP:20240101T000000Z\r\nDTSTART:20240101T081830Z\r\nDTEND:20240101T081900Z\r\n"
            "SUMMARY:single\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // maximumEventsPerSearch is the store's limit on events for one listing, across all files.
    const auto total = CalendarStore::maximumEventsPerSearch;
    auto result = call("calendar_list_events", range("2024-01-01T00:00:00Z", "2024-01-08T00:00:00Z"));
    ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
    // 499 minutes of twenty occurrences each and the single event: the
    // 500th minute, whose last occurrence is the first one left out, is left
    // out whole, so that a listing from there answers it once.
    const std::size_t listed = 499 * 20 + 1;
    // Guards the arithmetic: if the cap were changed below this count, the expectations that
    // follow would no longer describe the case.
    ASSERT_LT(listed, total);
    EXPECT_EQ(headline(result), "Found " + std::to_string(listed) + " events:");
    auto answer = answerJSON(result);
    const auto& events = *answer.find("events")->arrayValue();
    ASSERT_EQ(events.size(), listed);
    EXPECT_EQ(*answer.find("count"), JSONValue(static_cast<std::int64_t>(listed)));
    ASSERT_TRUE(answer.find("search_end_date"));
    // The search end is the start of the dropped minute: 08:19Z, or 09:19 local. The single event
    // at 08:18:30Z is therefore the last one listed.
    EXPECT_EQ(*answer.find("search_end_date"), JSONValue("2024-01-01T09:19:00+01:00"));
    EXPECT_EQ(*answer.find("truncated"), JSONValue(true));
    EXPECT_EQ(*events.front().find("start_date"), JSONValue("2024-01-01T01:00:00+01:00"));
    EXPECT_EQ(*events.front().find("title"), JSONValue("every-00"));
    EXPECT_EQ(*events.back().find("start_date"), JSONValue("2024-01-01T09:18:30+01:00"));
    EXPECT_EQ(*events.back().find("title"), JSONValue("single"));
    std::int64_t single = 0;
    for (const auto& event : events) single += *event.find("title") == JSONValue("single");
    EXPECT_EQ(single, 1);
    // The same listing again answers the same events.
    EXPECT_EQ(call("calendar_list_events", range("2024-01-01T00:00:00Z", "2024-01-08T00:00:00Z")).text, result.text);
}

// The window from 8 to 9 January holds one standup. Unknown and path-like ids match no calendar,
// and an empty array matches none. Non-string entries such as 7 are skipped. A value that is not
// an array is ignored and every calendar is searched.
TEST_F(CalendarToolsTest, CalendarIdsSelectOnlyTheCalendarsTheyName) {
    std::string team = addCalendar("team", "Team");
    addFixture("calendars", "team", "weekly-standup.ics");
    std::string other = addCalendar("other", "Other");
    struct Case {
        JSONValue ids;
        const char* headline;
    };
    const Case cases[] = {
        {JSONArray{"unknown", "../team"}, "Found 0 events:"},
        {JSONArray{}, "Found 0 events:"},
        {JSONArray{other}, "Found 0 events:"},
        {JSONArray{7, team}, "Found 1 events:"},
        {JSONValue(team), "Found 1 events:"},  // not an array: every calendar
    };
    for (const auto& c : cases) {
        JSONObject arguments = range("2024-01-08T00:00:00", "2024-01-09T00:00:00");
        arguments["calendar_ids"] = c.ids;
        EXPECT_EQ(headline(call("calendar_list_events", arguments)), c.headline);
    }
}

// A missing end_date names both date parameters. A date without a time is refused. An empty result
// is compared as full text, fixing the two-space indentation, the key order, and a search end
// equal to the requested end in local time.
TEST_F(CalendarToolsTest, ListEventsRefusesMissingAndBadDatesAndAnswersAnEmptyRange) {
    addCalendar("work", "Work");
    EXPECT_EQ(call("calendar_list_events", JSONObject{{"start_date", "2024-01-01T00:00:00Z"}}),
              ToolResult::failure("Missing required parameters: start_date, end_date"));
    EXPECT_EQ(call("calendar_list_events", range("2024-01-01", "2024-01-02T00:00:00Z")),
              ToolResult::failure(listDateRefusal));
    auto empty = call("calendar_list_events", range("2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z"));
    EXPECT_EQ(empty.text,
              "Found 0 events:\n{\n  \"count\" : 0,\n  \"events\" : [],\n  \"search_end_date\" : "
              "\"2024-01-02T01:00:00+01:00\",\n  \"truncated\" : false\n}");
}

// A refused date leaves the stored title as it was, even though a new title came in the same call.
// An update with no fields still answers updated true. An end in the "2024-01-15 13:30" form is
// accepted. The non-string location is ignored, and the answer carries no location key. An end
// before the stored 12:00 start is refused by the store.
TEST_F(CalendarToolsTest, UpdatesAnEventAndRefusesBadDatesWithoutChangingIt) {
    std::string work = addCalendar("work", "Work");
    auto created = answerJSON(call("calendar_create_event", event("Old", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z")));
    std::string id = *created.find("event_id")->stringValue();

    EXPECT_EQ(call("calendar_update_event", JSONObject{{"event_id", id}, {"title", "New"}, {"start_date", "tomorrow"}}),
              ToolResult::failure(createDateRefusal));
    EXPECT_EQ(store_->eventWithIdentifier(id)->title, "Old");

    auto unchanged = call("calendar_update_event", JSONObject{{"event_id", id}});
    ASSERT_FALSE(unchanged.isError) << unchanged.text;
    EXPECT_EQ(*answerJSON(unchanged).find("updated"), JSONValue(true));

    auto updated = call("calendar_update_event", JSONObject{{"event_id", id},
                                                            {"title", "New"},
                                                            {"start_date", "2024-01-15T12:00:00"},
                                                            {"end_date", "2024-01-15 13:30"},
                                                            {"location", 3}});
    ASSERT_FALSE(updated.isError) << updated.text;
    EXPECT_EQ(answerJSON(updated), JSONValue(JSONObject{{"event_id", id},
                                                        {"title", "New"},
                                                        {"start_date", "2024-01-15T12:00:00+01:00"},
                                                        {"end_date", "2024-01-15T13:30:00+01:00"},
                                                        {"updated", true}}));
    EXPECT_EQ(call("calendar_update_event", JSONObject{{"event_id", id}, {"end_date", "2024-01-15T09:00:00"}}),
              ToolResult::failure("Failed to update event: The start date must be before the end date."));
}

// Ids shaped like paths, absolute or relative, and the empty id are all simply not found by both
// update and delete. The file placed outside the calendar root must survive every call.
TEST_F(CalendarToolsTest, UnknownEventIdsAreNotFoundAndNeverPaths) {
    std::string work = addCalendar("work", "Work");
    std::filesystem::path outside = directory_ / "outside.ics";
    { std::ofstream(outside) << "BEGIN:VCALENDAR\nEND:VCALENDAR\n"; }
    for (const char* id : {"nope", "../outside.ics", "/etc/passwd", "../../outside", ""}) {
        EXPECT_EQ(call("calendar_update_event", JSONObject{{"event_id", id}}),
                  ToolResult::failure(std::string("Event not found with ID: ") + id));
        EXPECT_EQ(call("calendar_delete_event", JSONObject{{"event_id", id}}),
                  ToolResult::failure(std::string("Event not found with ID: ") + id));
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    // A non-string event_id counts as missing, which is a different message from not found.
    EXPECT_EQ(call("calendar_delete_event", JSONObject{{"event_id", 5}}),
              ToolResult::failure("Missing required parameter: event_id"));
}

// Deleting the only event removes its file. A second deletion of the same id is not found.
TEST_F(CalendarToolsTest, DeletesAnEventOnceAndEchoesTheIdentifier) {
    addCalendar("work", "Work");
    auto created = answerJSON(call("calendar_create_event", event("Gone", "2024-01-15T10:00:00Z", "2024-01-15T11:00:00Z")));
    std::string id = *created.find("event_id")->stringValue();
    auto deleted = call("calendar_delete_event", JSONObject{{"event_id", id}});
    ASSERT_FALSE(deleted.isError) << deleted.text;
    EXPECT_EQ(headline(deleted), "Event deleted successfully:");
    EXPECT_EQ(answerJSON(deleted), JSONValue(JSONObject{{"event_id", id}, {"deleted", true}}));
    EXPECT_TRUE(itemFiles("calendars", "work").empty());
    EXPECT_EQ(call("calendar_delete_event", JSONObject{{"event_id", id}}),
              ToolResult::failure("Event not found with ID: " + id));
}

// Occurrence ids from a listing address single occurrences. Moving the second one writes an
// override. Its RECURRENCE-ID keeps the original 09:30 Berlin time of the 22nd and it carries the
// new DTSTART. Deleting the third writes an EXDATE. The window is widened to 6 February so that
// the unaffected 5 February occurrence shows that the rule itself is untouched.
TEST_F(CalendarToolsTest, ChangesAndRemovesOneOccurrenceOfARecurringEventOnly) {
    addCalendar("team", "Team");
    addFixture("calendars", "team", "weekly-standup.ics");
    auto listed = answerJSON(call("calendar_list_events", range("2024-01-01T00:00:00", "2024-02-01T00:00:00")));
    auto events = *listed.find("events")->arrayValue();
    ASSERT_EQ(events.size(), 3u);
    std::string second = *events[1].find("id")->stringValue();
    std::string third = *events[2].find("id")->stringValue();

    auto moved = call("calendar_update_event", JSONObject{{"event_id", second},
                                                          {"title", "Standup (moved)"},
                                                          {"start_date", "2024-01-23T10:00:00"},
                                                          {"end_date", "2024-01-23T10:15:00"}});
    ASSERT_FALSE(moved.isError) << moved.text;
    EXPECT_EQ(*answerJSON(moved).find("event_id"), JSONValue(second));
    auto removed = call("calendar_delete_event", JSONObject{{"event_id", third}});
    ASSERT_FALSE(removed.isError) << removed.text;

    auto after = answerJSON(call("calendar_list_events", range("2024-01-01T00:00:00", "2024-02-06T00:00:00")));
    std::vector<std::string> shown;
    for (const auto& e : *after.find("events")->arrayValue())
        shown.push_back(*e.find("start_date")->stringValue() + " " + *e.find("title")->stringValue());
    EXPECT_EQ(shown, (std::vector<std::string>{"2024-01-08T09:30:00+01:00 Standup",
                                               "2024-01-23T10:00:00+01:00 Standup (moved)",
                                               "2024-02-05T09:30:00+01:00 Standup"}));
    std::string text = readFile(itemFiles("calendars", "team").at(0));
    EXPECT_NE(text.find("RECURRENCE-ID;TZID=Europe/Berlin:20240122T093000"), std::string::npos) << text;
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:20240123T100000"), std::string::npos) << text;
    EXPECT_NE(text.find("EXDATE;TZID=Europe/Berlin:20240129T093000"), std::string::npos) << text;
    EXPECT_NE(text.find("BEGIN:VTIMEZONE"), std::string::npos);
    // Once excluded, the third occurrence's id is no longer found.
    EXPECT_EQ(call("calendar_delete_event", JSONObject{{"event_id", third}}),
              ToolResult::failure("Event not found with ID: " + third));
}

// A title in another encoding than UTF-8 (Latin-1's "\xe9" for é) is no
// failure to write the answer: it is listed with U+FFFD in the byte's place.
TEST_F(CalendarToolsTest, ATitleNotInUTF8IsListedWithAReplacementCharacter) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "latin1.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:latin1\r\n"
            "DTSTAMP:20240101T000000Z\r\nDTSTART:20240115T100000Z\r\nDTEND:20240115T110000Z\r\n"
            "SUMMARY:Caf\xe9\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto result = call("calendar_list_events", range("2024-01-15T00:00:00Z", "2024-01-16T00:00:00Z"));
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(headline(result), "Found 1 events:");
    // EF BF BD is the UTF-8 encoding of U+FFFD, taking the place of the single Latin-1 byte.
    EXPECT_EQ(*answerJSON(result).find("events")->arrayValue()->at(0).find("title")->stringValue(), "Caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace brimlet::testing
