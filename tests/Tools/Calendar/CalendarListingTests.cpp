#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ItemIdentifier.h"
#include "Platform/Concurrency/CallCancellation.h"
#include "Tools/Calendar/CalendarFixture.h"
#include "Tools/Common/DateText.h"

namespace brimlet::testing {
namespace {

using CalendarListingTest = CalendarFixture;
using std::chrono::sys_seconds;

// One VEVENT (no VCALENDAR around it); `more` holds further properties.
std::string vevent(const std::string& uid, const std::string& start, const std::string& more) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20140101T000000Z\r\nDTSTART" + start + "\r\n" + more +
           "SUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
}

std::string calendarOf(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::map<std::string, int> countByTitle(const JSONValue& answer) {
    std::map<std::string, int> counted;
    for (const auto& event : *answer.find("events")->arrayValue()) ++counted[*event.find("title")->stringValue()];
    return counted;
}

TEST_F(CalendarListingTest, ADayListedLongAfterRecurringEventsBeganHoldsEveryOccurrence) {
    std::string work = addCalendar("work", "Work");
    // Hourly from 2014, in UTC and in a zone: over 100,000 instances before
    // 2030, the limit of a walk from the first one.
    for (int index = 0; index < 20; ++index)
        addItem("calendars", "work", "hourly-" + std::to_string(index) + ".ics",
                calendarOf(vevent("hourly-" + std::to_string(index), ":20140107T103000Z",
                                  "DTEND:20140107T110000Z\r\nRRULE:FREQ=HOURLY\r\n")));
    // In Berlin, less one instance, with one more and one moved.
    addItem("calendars", "work", "zoned.ics",
            calendarOf(vevent("zoned", ";TZID=Europe/Berlin:20140107T113000",
                              "DTEND;TZID=Europe/Berlin:20140107T120000\r\nRRULE:FREQ=HOURLY\r\n"
                              "EXDATE;TZID=Europe/Berlin:20300615T123000\r\n"
                              "RDATE;TZID=Europe/Berlin:20300615T124500\r\n") +
                       "BEGIN:VEVENT\r\nUID:zoned\r\nDTSTAMP:20140101T000000Z\r\n"
                       "RECURRENCE-ID;TZID=Europe/Berlin:20300615T143000\r\n"
                       "DTSTART;TZID=Europe/Berlin:20300615T144000\r\nDTEND;TZID=Europe/Berlin:20300615T150000\r\n"
                       "SUMMARY:moved\r\nEND:VEVENT\r\n"));
    // Daily from 1995: every day, every third day (in step with its first),
    // all day every third day, weekly on two days, and a daily one that
    // ended in 2020.
    addItem("calendars", "work", "daily.ics",
            calendarOf(vevent("daily", ":19950101T080000Z", "DTEND:19950101T090000Z\r\nRRULE:FREQ=DAILY\r\n") +
                       vevent("third", ":19950101T080000Z",
                              "DTEND:19950101T090000Z\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n") +
                       vevent("all-day", ";VALUE=DATE:19950102",
                              "DTEND;VALUE=DATE:19950103\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n") +
                       vevent("weekly", ";TZID=Europe/Berlin:19950102T090000",
                              "DTEND;TZID=Europe/Berlin:19950102T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=SA,MO\r\n") +
                       vevent("ended", ":19950101T080000Z",
                              "DTEND:19950101T090000Z\r\nRRULE:FREQ=DAILY;UNTIL=20200101T000000Z\r\n")));
    // A rule with COUNT counts from its first instance: 30 hours from noon
    // of the day before.
    addItem("calendars", "work", "counted.ics",
            calendarOf(vevent("counted", ":20300614T100000Z",
                              "DTEND:20300614T101500Z\r\nRRULE:FREQ=HOURLY;COUNT=30\r\n")));

    auto begun = std::chrono::steady_clock::now();
    auto result = call("calendar_list_events", range("2030-06-15T00:00:00", "2030-06-16T00:00:00"));
    // A bound far above the listing's cost, to catch a walk through the
    // rules' sixteen years only.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(60));
    ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
    auto answer = answerJSON(result);
    EXPECT_EQ(*answer.find("truncated"), JSONValue(false));
    EXPECT_EQ(*answer.find("search_end_date"), JSONValue("2030-06-16T00:00:00+02:00"));
    auto counted = countByTitle(answer);
    for (int index = 0; index < 20; ++index) EXPECT_EQ(counted["hourly-" + std::to_string(index)], 24) << index;
    EXPECT_EQ(counted["zoned"], 23);  // 24, less the excluded one and the moved one, with the added one
    EXPECT_EQ(counted["moved"], 1);
    EXPECT_EQ(counted["daily"], 1);
    EXPECT_EQ(counted["third"], 0);  // 12,949 days after its first: not in step
    EXPECT_EQ(counted["all-day"], 1);
    EXPECT_EQ(counted["weekly"], 1);  // a Saturday
    EXPECT_EQ(counted["ended"], 0);
    EXPECT_EQ(counted["counted"], 18);  // from 22:00 UTC, the 13th to 30th
    EXPECT_EQ(*answer.find("count"), JSONValue(std::int64_t{20 * 24 + 23 + 1 + 1 + 1 + 1 + 18}));

    // An occurrence found there is found by its identifier too.
    for (const auto& event : *answer.find("events")->arrayValue()) {
        if (*event.find("title") != JSONValue("hourly-3")) continue;
        auto found = store_->eventWithIdentifier(*event.find("id")->stringValue());
        ASSERT_TRUE(found);
        EXPECT_EQ(DateText::local(found->startDate), *event.find("start_date")->stringValue());
        break;
    }
}

// The name of an occurrence by its start, as its identifier holds it: the
// local date of an all-day event, the UTC date and time otherwise.
std::string occurrenceName(sys_seconds start, bool allDay) {
    std::string text = allDay ? DateText::local(start).substr(0, 10) : DateText::utc(start);
    std::erase_if(text, [](char c) { return c == '-' || c == ':'; });
    return text;
}

// Every rule listed from a window, against its instances written out by
// hand from RFC 5545, and each instance found by its identifier too.
TEST_F(CalendarListingTest, RulesAreListedAndFoundAsRFC5545ExpandsThem) {
    struct Case {
        const char* name;
        const char* start;  // DTSTART's parameters and value
        const char* rule;   // DURATION or DTEND, and RRULE
        const char* from;
        const char* to;
        std::vector<const char*> starts;  // in the test's zone, Berlin, where no zone is given
    };
    const Case cases[] = {
        {"minutely, the window earlier in the day than its start", ":20250601T181500Z",
         "DURATION:PT30S\r\nRRULE:FREQ=MINUTELY\r\n", "2025-06-02T10:00:00Z", "2025-06-02T10:04:00Z",
         {"2025-06-02T10:00:00Z", "2025-06-02T10:01:00Z", "2025-06-02T10:02:00Z", "2025-06-02T10:03:00Z"}},
        {"minutely until inside the window", ":20250601T181500Z",
         "DURATION:PT30S\r\nRRULE:FREQ=MINUTELY;UNTIL=20250602T100200Z\r\n", "2025-06-02T10:00:00Z",
         "2025-06-02T10:04:00Z", {"2025-06-02T10:00:00Z", "2025-06-02T10:01:00Z", "2025-06-02T10:02:00Z"}},
        {"secondly in a zone, the window earlier in the day", ";TZID=Europe/Berlin:20250601T203015",
         "DURATION:PT1S\r\nRRULE:FREQ=SECONDLY\r\n", "2025-06-02T06:00:00Z", "2025-06-02T06:00:03Z",
         {"2025-06-02T06:00:00Z", "2025-06-02T06:00:01Z", "2025-06-02T06:00:02Z"}},
        {"every five minutes, floating", ":20250601T201500", "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=5\r\n",
         "2025-06-03T06:00:00", "2025-06-03T06:12:00",
         {"2025-06-03T06:00:00", "2025-06-03T06:05:00", "2025-06-03T06:10:00"}},
        {"every seven minutes of hour 3", ":20250601T000000Z",
         "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;BYHOUR=3\r\n", "2025-06-01T03:00:00Z",
         "2025-06-01T03:20:00Z", {"2025-06-01T03:02:00Z", "2025-06-01T03:09:00Z", "2025-06-01T03:16:00Z"}},
        {"every seven minutes of hour 3, two days on", ":20250601T030200Z",
         "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;BYHOUR=3\r\n", "2025-06-03T02:00:00Z",
         "2025-06-03T03:20:00Z", {"2025-06-03T03:06:00Z", "2025-06-03T03:13:00Z"}},
        {"every seven minutes of hour 3, eleven times", ":20250601T030200Z",
         "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;BYHOUR=3;COUNT=11\r\n", "2025-06-02T00:00:00Z",
         "2025-06-03T00:00:00Z", {"2025-06-02T03:04:00Z", "2025-06-02T03:11:00Z"}},
        {"every other second at 2 and 29", ":20250601T000002Z",
         "DURATION:PT1S\r\nRRULE:FREQ=SECONDLY;INTERVAL=2;BYSECOND=2,29\r\n", "2025-06-01T10:00:00Z",
         "2025-06-01T10:03:00Z", {"2025-06-01T10:00:02Z", "2025-06-01T10:01:02Z", "2025-06-01T10:02:02Z"}},
        {"every other second at 2 and 29, until", ":20250601T000002Z",
         "DURATION:PT1S\r\nRRULE:FREQ=SECONDLY;INTERVAL=2;BYSECOND=2,29;UNTIL=20250601T100102Z\r\n",
         "2025-06-01T10:00:00Z", "2025-06-01T10:03:00Z", {"2025-06-01T10:00:02Z", "2025-06-01T10:01:02Z"}},
        {"every five hours on hours 3 to 10, in a zone", ";TZID=Europe/Berlin:20250601T051500",
         "DURATION:PT15M\r\nRRULE:FREQ=HOURLY;INTERVAL=5;BYHOUR=3,4,5,6,7,8,9,10\r\n", "2025-06-02T00:00:00",
         "2025-06-05T00:00:00",
         {"2025-06-02T06:15:00", "2025-06-03T07:15:00", "2025-06-04T03:15:00", "2025-06-04T08:15:00"}},
        {"yearly on the 2nd, all day, two years on", ";VALUE=DATE:20250102",
         "DTEND;VALUE=DATE:20250103\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=2\r\n", "2027-01-01T00:00:00",
         "2027-12-31T00:00:00",
         {"2027-01-02T00:00:00", "2027-02-02T00:00:00", "2027-03-02T00:00:00", "2027-04-02T00:00:00",
          "2027-05-02T00:00:00", "2027-06-02T00:00:00", "2027-07-02T00:00:00", "2027-08-02T00:00:00",
          "2027-09-02T00:00:00", "2027-10-02T00:00:00", "2027-11-02T00:00:00", "2027-12-02T00:00:00"}},
        {"yearly on the 2nd fourteen times, all day", ";VALUE=DATE:20250102",
         "DTEND;VALUE=DATE:20250103\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=2;COUNT=14\r\n", "2026-01-01T00:00:00",
         "2027-01-01T00:00:00", {"2026-01-02T00:00:00", "2026-02-02T00:00:00"}},
        {"yearly on the 1st, 28th and last, in a zone, until", ";TZID=Europe/Berlin:20250128T090000",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=1,-1,28;UNTIL=20250401T070000Z\r\n", "2025-01-01T00:00:00",
         "2026-01-01T00:00:00",
         {"2025-01-28T09:00:00", "2025-01-31T09:00:00", "2025-02-01T09:00:00", "2025-02-28T09:00:00",
          "2025-03-01T09:00:00", "2025-03-28T09:00:00", "2025-03-31T09:00:00", "2025-04-01T09:00:00"}},
        {"yearly on Friday the 13th", ";TZID=Europe/Berlin:20250613T180000",
         "DURATION:PT2H\r\nRRULE:FREQ=YEARLY;BYDAY=FR;BYMONTHDAY=13\r\n", "2026-01-01T00:00:00",
         "2027-01-01T00:00:00", {"2026-02-13T18:00:00", "2026-03-13T18:00:00", "2026-11-13T18:00:00"}},
        {"Monday of week 1, all day, the week beginning in the year before", ";VALUE=DATE:20250102",
         "DTEND;VALUE=DATE:20250103\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO\r\n", "2025-06-01T00:00:00",
         "2027-02-01T00:00:00", {"2025-12-29T00:00:00", "2027-01-04T00:00:00"}},
        {"week 20 on the start's weekday, in a zone, until", ";TZID=Europe/Berlin:20250102T090000",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=20;UNTIL=20260514T070000Z\r\n", "2025-01-03T00:00:00",
         "2029-01-01T00:00:00", {"2025-05-15T09:00:00", "2026-05-14T09:00:00"}},
        {"Sunday of the last week, floating, into the next year", ":20251228T100000",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU\r\n", "2027-01-02T00:00:00",
         "2031-01-01T00:00:00",
         {"2027-01-03T10:00:00", "2028-01-02T10:00:00", "2028-12-31T10:00:00", "2029-12-30T10:00:00", "2030-12-29T10:00:00"}},
        {"week 53 twice, in the years that have one", ":20261230T120000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=53;COUNT=2\r\n", "2029-01-01T00:00:00Z",
         "2033-01-01T00:00:00Z", {"2032-12-29T12:00:00Z"}},
        {"week 1 of weeks from Monday", ":20250602T080000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1;WKST=MO\r\n", "2025-07-01T00:00:00Z",
         "2026-02-01T00:00:00Z", {"2025-12-29T08:00:00Z"}},
        {"week 1 of weeks from Sunday", ":20250602T080000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1;WKST=SU\r\n", "2025-07-01T00:00:00Z",
         "2026-02-01T00:00:00Z", {"2026-01-05T08:00:00Z"}},
        // 2025's set: 5, 6 and 12 January, and 29 December in week 1 of 2026;
        // 2026's: 4, 5 and 11 January.
        {"the first and last of each year's Mondays and Sundays in weeks 1 and 2", ":20250602T080000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1,2;BYDAY=MO,SU;BYSETPOS=1,-1\r\n", "2025-07-01T00:00:00Z",
         "2026-07-01T00:00:00Z", {"2025-12-29T08:00:00Z", "2026-01-04T08:00:00Z", "2026-01-11T08:00:00Z"}},
        {"Friday to Sunday of week 53, at the start of the year after", ":20270101T090000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=53;BYDAY=FR,SA,SU\r\n", "2027-01-01T00:00:00Z",
         "2027-01-04T00:00:00Z", {"2027-01-01T09:00:00Z", "2027-01-02T09:00:00Z", "2027-01-03T09:00:00Z"}},
        {"week 20 on the start's weekday, all day", ";VALUE=DATE:20240101",
         "DTEND;VALUE=DATE:20240102\r\nRRULE:FREQ=YEARLY;BYWEEKNO=20\r\n", "2024-01-02T00:00:00",
         "2026-01-01T00:00:00", {"2024-05-13T00:00:00", "2025-05-12T00:00:00"}},
        {"week 20 on the start's weekday, all day, with an hour a date has not", ";VALUE=DATE:20240101",
         "DTEND;VALUE=DATE:20240102\r\nRRULE:FREQ=YEARLY;BYWEEKNO=20;BYHOUR=9\r\n", "2024-01-02T00:00:00",
         "2026-01-01T00:00:00", {"2024-05-13T00:00:00", "2025-05-12T00:00:00"}},
        {"week 1 by days of the month, over the turn of the year", ":20240101T090000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1;BYMONTHDAY=1,2,3,4,5,6,7,29,30,31\r\n",
         "2024-12-01T00:00:00Z", "2025-01-03T00:00:00Z",
         {"2024-12-30T09:00:00Z", "2024-12-31T09:00:00Z", "2025-01-01T09:00:00Z", "2025-01-02T09:00:00Z"}},
        // 2024's set: 1 to 7 January, and 30 and 31 December in week 1 of 2025.
        {"the eighth and ninth of week 1's days by days of the month", ":20240101T090000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=1;BYMONTHDAY=1,2,3,4,5,6,7,29,30,31;BYSETPOS=8,9\r\n",
         "2024-01-02T00:00:00Z", "2025-01-01T00:00:00Z", {"2024-12-30T09:00:00Z", "2024-12-31T09:00:00Z"}},
        {"the later time on Tuesday of week 20, every other year", ":20250101T000000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;INTERVAL=2;BYWEEKNO=20;BYDAY=TU;BYHOUR=9,17;BYMINUTE=30;BYSETPOS=-1\r\n",
         "2025-01-02T00:00:00Z", "2029-01-01T00:00:00Z", {"2025-05-13T17:30:00Z", "2027-05-18T17:30:00Z"}},
        {"the first weekday of each week", ":20250106T090000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1\r\n", "2025-01-06T00:00:00Z",
         "2025-01-20T00:00:00Z", {"2025-01-06T09:00:00Z", "2025-01-13T09:00:00Z"}},
        {"the later of two times each day", ":20250601T090000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=DAILY;BYHOUR=9,17;BYSETPOS=-1\r\n", "2025-06-02T00:00:00Z",
         "2025-06-04T00:00:00Z", {"2025-06-02T17:00:00Z", "2025-06-03T17:00:00Z"}},
        {"daily in 2600", ":20260105T090000Z", "DURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n", "2600-06-01T00:00:00Z",
         "2600-06-03T00:00:00Z", {"2600-06-01T09:00:00Z", "2600-06-02T09:00:00Z"}},
        {"daily in a zone, in the summer of 2600", ";TZID=Europe/Berlin:20260105T090000",
         "DURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n", "2600-06-01T00:00:00Z", "2600-06-02T00:00:00Z",
         {"2600-06-01T07:00:00Z"}},
        {"daily in a zone, in the winter of 9999", ";TZID=Europe/Berlin:99991201T090000",
         "DURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n", "9999-12-01T00:00:00Z", "9999-12-03T00:00:00Z",
         {"9999-12-01T08:00:00Z", "9999-12-02T08:00:00Z"}},
        {"daily in a zone, in the summer of 9999", ";TZID=Europe/Berlin:99990601T090000",
         "DURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n", "9999-06-01T00:00:00Z", "9999-06-02T00:00:00Z",
         {"9999-06-01T07:00:00Z"}},
        {"every 25 minutes in New York, the window just after the gap", ";TZID=America/New_York:20250308T214500",
         "DURATION:PT1M\r\nRRULE:FREQ=MINUTELY;INTERVAL=25;COUNT=71\r\n", "2025-03-09T07:00:00Z",
         "2025-03-09T07:15:00Z", {"2025-03-09T07:10:00Z"}},
        {"the last December day of the last week, three times", ":20251228T120000Z",
         "DURATION:PT1H\r\nRRULE:FREQ=YEARLY;BYWEEKNO=-1;BYMONTH=12;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=-1;COUNT=3\r\n",
         "2026-06-01T00:00:00Z", "2030-06-01T00:00:00Z", {"2026-12-31T12:00:00Z", "2027-12-31T12:00:00Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = "case-" + std::to_string(&c - cases);
        std::string calendar = addCalendar(folder, c.name);
        addItem("calendars", folder, "rule.ics", calendarOf(vevent("rule", c.start, c.rule)));
        bool allDay = std::string(c.start).find("VALUE=DATE") != std::string::npos;

        JSONObject arguments = range(c.from, c.to);
        arguments["calendar_ids"] = JSONArray{calendar};
        auto result = call("calendar_list_events", arguments);
        ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
        auto answer = answerJSON(result);
        EXPECT_EQ(*answer.find("truncated"), JSONValue(false));
        std::vector<std::string> listed, listedIds;
        for (const auto& event : *answer.find("events")->arrayValue()) {
            listed.push_back(DateText::utc(*DateText::parse(*event.find("start_date")->stringValue())));
            listedIds.push_back(*event.find("id")->stringValue());
        }
        std::vector<std::string> expected, expectedIds;
        for (const char* start : c.starts) {
            auto moment = DateText::parse(start);
            ASSERT_TRUE(moment) << start;
            expected.push_back(DateText::utc(*moment));
            expectedIds.push_back(ItemIdentifier::make(calendar, "rule", occurrenceName(*moment, allDay)));
            auto found = store_->eventWithIdentifier(expectedIds.back());
            EXPECT_TRUE(found) << "no occurrence found at " << start;
            if (found) {
                EXPECT_EQ(DateText::utc(found->startDate), expected.back());
            }
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(listedIds, expectedIds);
    }
}

// New York's rules of 2007 on, as a file defines them under a name the
// system does not know.
const std::string easternTime =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern Time\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// The VEVENT of a single event "e" from one local time to another.
std::string single(const std::string& zone, const std::string& start, const std::string& end) {
    std::string tzid = zone.empty() ? "" : ";TZID=" + zone;
    return vevent("e", tzid + ":" + start, "DTEND" + tzid + ":" + end + "\r\n");
}

// An occurrence moved to other times: the VEVENT with its RECURRENCE-ID.
std::string moved(const std::string& recurrenceId, const std::string& start, const std::string& end) {
    return "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20140101T000000Z\r\nRECURRENCE-ID" + recurrenceId + "\r\nDTSTART" +
           start + "\r\nDTEND" + end + "\r\nSUMMARY:moved\r\nEND:VEVENT\r\n";
}

// Local times in the hours a change of offset repeats or skips, read as RFC
// 5545 reads them (3.3.5, and 3.3.10 for rule instances): a repeated time is
// the first of the two, a skipped one takes the offset before the gap. In a
// zone the system knows, one the file defines and the local zone (Berlin
// here) of a floating time; in DTSTART, DTEND, RDATE, EXDATE, RECURRENCE-ID
// and a rule's instances. Each occurrence listed and found by the identifier
// the listing gives, which names its original start.
TEST_F(CalendarListingTest, TimesInTheHoursAChangeOfOffsetRepeatsOrSkipsAreReadAsRFC5545Says) {
    struct Occurrence {
        const char* start;  // UTC
        const char* end;
        const char* original;  // the occurrence its identifier names; "" for a single event
    };
    struct Case {
        const char* name;
        std::string events;
        const char* from;
        const char* to;
        std::vector<Occurrence> occurrences;
    };
    const std::string newYork = "America/New_York", berlin = "Europe/Berlin";
    const Case cases[] = {
        {"RFC 5545 3.3.5: New York in January", single(newYork, "19980119T020000", "19980119T030000"),
         "1998-01-19T00:00:00Z", "1998-01-20T00:00:00Z", {{"1998-01-19T07:00:00Z", "1998-01-19T08:00:00Z", ""}}},
        {"RFC 5545 3.3.5: the first of New York's two 01:30s", single(newYork, "20071104T013000", "20071104T020000"),
         "2007-11-04T00:00:00Z", "2007-11-05T00:00:00Z", {{"2007-11-04T05:30:00Z", "2007-11-04T07:00:00Z", ""}}},
        {"RFC 5545 3.3.5: 02:30 in New York's gap is 03:30 EDT",
         single(newYork, "20070311T023000", "20070311T040000"), "2007-03-11T00:00:00Z", "2007-03-12T00:00:00Z",
         {{"2007-03-11T07:30:00Z", "2007-03-11T08:00:00Z", ""}}},
        {"New York, from the repeated hour into EST", single(newYork, "20251102T013000", "20251102T030000"),
         "2025-11-02T00:00:00Z", "2025-11-03T00:00:00Z", {{"2025-11-02T05:30:00Z", "2025-11-02T08:00:00Z", ""}}},
        {"New York, from EST into the gap", single(newYork, "20250309T013000", "20250309T023000"),
         "2025-03-09T00:00:00Z", "2025-03-10T00:00:00Z", {{"2025-03-09T06:30:00Z", "2025-03-09T07:30:00Z", ""}}},
        {"New York, from the gap", single(newYork, "20250309T023000", "20250309T040000"), "2025-03-09T00:00:00Z",
         "2025-03-10T00:00:00Z", {{"2025-03-09T07:30:00Z", "2025-03-09T08:00:00Z", ""}}},
        {"Berlin, within the repeated hour", single(berlin, "20251026T023000", "20251026T024500"),
         "2025-10-26T00:00:00Z", "2025-10-27T00:00:00Z", {{"2025-10-26T00:30:00Z", "2025-10-26T00:45:00Z", ""}}},
        {"Berlin, into the gap", single(berlin, "20250330T013000", "20250330T023000"), "2025-03-30T00:00:00Z",
         "2025-03-31T00:00:00Z", {{"2025-03-30T00:30:00Z", "2025-03-30T01:30:00Z", ""}}},
        {"floating, the local zone's repeated hour", single("", "20251026T023000", "20251026T033000"),
         "2025-10-26T00:00:00Z", "2025-10-27T00:00:00Z", {{"2025-10-26T00:30:00Z", "2025-10-26T02:30:00Z", ""}}},
        {"floating, the local zone's gap", single("", "20250330T023000", "20250330T040000"), "2025-03-30T00:00:00Z",
         "2025-03-31T00:00:00Z", {{"2025-03-30T01:30:00Z", "2025-03-30T02:00:00Z", ""}}},
        {"a zone the file defines, its repeated hour",
         easternTime + single("\"Eastern Time\"", "20251102T013000", "20251102T030000"), "2025-11-02T00:00:00Z",
         "2025-11-03T00:00:00Z", {{"2025-11-02T05:30:00Z", "2025-11-02T08:00:00Z", ""}}},
        {"a zone the file defines, its gap",
         easternTime + single("\"Eastern Time\"", "20250309T023000", "20250309T040000"), "2025-03-09T00:00:00Z",
         "2025-03-10T00:00:00Z", {{"2025-03-09T07:30:00Z", "2025-03-09T08:00:00Z", ""}}},
        {"every 20 minutes from midnight New York, over the repeated hour",
         vevent("e", ";TZID=America/New_York:20251102T000000", "DURATION:PT10M\r\nRRULE:FREQ=MINUTELY;INTERVAL=20\r\n"),
         "2025-11-02T04:00:00Z", "2025-11-02T07:50:00Z",
         {{"2025-11-02T04:00:00Z", "2025-11-02T04:10:00Z", "20251102T040000Z"},
          {"2025-11-02T04:20:00Z", "2025-11-02T04:30:00Z", "20251102T042000Z"},
          {"2025-11-02T04:40:00Z", "2025-11-02T04:50:00Z", "20251102T044000Z"},
          {"2025-11-02T05:00:00Z", "2025-11-02T05:10:00Z", "20251102T050000Z"},
          {"2025-11-02T05:20:00Z", "2025-11-02T05:30:00Z", "20251102T052000Z"},
          {"2025-11-02T05:40:00Z", "2025-11-02T05:50:00Z", "20251102T054000Z"},
          {"2025-11-02T07:00:00Z", "2025-11-02T07:10:00Z", "20251102T070000Z"},
          {"2025-11-02T07:20:00Z", "2025-11-02T07:30:00Z", "20251102T072000Z"},
          {"2025-11-02T07:40:00Z", "2025-11-02T07:50:00Z", "20251102T074000Z"}}},
        {"every five hours from 21:10 Berlin, over the gap",
         vevent("e", ";TZID=Europe/Berlin:20250329T211000", "DURATION:PT30M\r\nRRULE:FREQ=HOURLY;INTERVAL=5\r\n"),
         "2025-03-29T20:00:00Z", "2025-03-30T11:00:00Z",
         {{"2025-03-29T20:10:00Z", "2025-03-29T20:40:00Z", "20250329T201000Z"},
          {"2025-03-30T01:10:00Z", "2025-03-30T01:40:00Z", "20250330T011000Z"},
          {"2025-03-30T05:10:00Z", "2025-03-30T05:40:00Z", "20250330T051000Z"},
          {"2025-03-30T10:10:00Z", "2025-03-30T10:40:00Z", "20250330T101000Z"}}},
        {"daily at 01:30 New York, ending in the repeated hour",
         vevent("e", ";TZID=America/New_York:20251101T013000",
                "DTEND;TZID=America/New_York:20251101T020000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"),
         "2025-11-01T00:00:00Z", "2025-11-04T00:00:00Z",
         {{"2025-11-01T05:30:00Z", "2025-11-01T06:00:00Z", "20251101T053000Z"},
          {"2025-11-02T05:30:00Z", "2025-11-02T06:00:00Z", "20251102T053000Z"},
          {"2025-11-03T06:30:00Z", "2025-11-03T07:00:00Z", "20251103T063000Z"}}},
        {"daily at 01:30 New York, less the first 01:30 in UTC, with an RDATE in the repeated hour",
         vevent("e", ";TZID=America/New_York:20251101T013000",
                "DURATION:PT15M\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEXDATE:20251102T053000Z\r\n"
                "RDATE;TZID=America/New_York:20251102T011000\r\n"),
         "2025-11-01T00:00:00Z", "2025-11-04T00:00:00Z",
         {{"2025-11-01T05:30:00Z", "2025-11-01T05:45:00Z", "20251101T053000Z"},
          {"2025-11-02T05:10:00Z", "2025-11-02T05:25:00Z", "20251102T051000Z"},
          {"2025-11-03T06:30:00Z", "2025-11-03T06:45:00Z", "20251103T063000Z"}}},
        {"daily at 01:30 New York, the first 01:30 moved by a RECURRENCE-ID in UTC",
         vevent("e", ";TZID=America/New_York:20251101T013000",
                "DTEND;TZID=America/New_York:20251101T020000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n") +
             moved(":20251102T053000Z", ";TZID=America/New_York:20251102T090000",
                   ";TZID=America/New_York:20251102T093000"),
         "2025-11-01T00:00:00Z", "2025-11-04T00:00:00Z",
         {{"2025-11-01T05:30:00Z", "2025-11-01T06:00:00Z", "20251101T053000Z"},
          {"2025-11-02T14:00:00Z", "2025-11-02T14:30:00Z", "20251102T053000Z"},
          {"2025-11-03T06:30:00Z", "2025-11-03T07:00:00Z", "20251103T063000Z"}}},
        {"daily at 02:30 Berlin, the one in the gap moved by a RECURRENCE-ID in Berlin",
         vevent("e", ";TZID=Europe/Berlin:20250329T023000", "DURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=3\r\n") +
             moved(";TZID=Europe/Berlin:20250330T023000", ";TZID=Europe/Berlin:20250330T120000",
                   ";TZID=Europe/Berlin:20250330T130000"),
         "2025-03-29T00:00:00Z", "2025-04-01T00:00:00Z",
         {{"2025-03-29T01:30:00Z", "2025-03-29T02:30:00Z", "20250329T013000Z"},
          {"2025-03-30T10:00:00Z", "2025-03-30T11:00:00Z", "20250330T013000Z"},
          {"2025-03-31T00:30:00Z", "2025-03-31T01:30:00Z", "20250331T003000Z"}}},
        {"daily at 02:30 Berlin over the gap, until the next day's in UTC",
         vevent("e", ";TZID=Europe/Berlin:20250329T023000",
                "DURATION:PT1H\r\nRRULE:FREQ=DAILY;UNTIL=20250331T003000Z\r\n"),
         "2025-03-29T00:00:00Z", "2025-04-02T00:00:00Z",
         {{"2025-03-29T01:30:00Z", "2025-03-29T02:30:00Z", "20250329T013000Z"},
          {"2025-03-30T01:30:00Z", "2025-03-30T02:30:00Z", "20250330T013000Z"},
          {"2025-03-31T00:30:00Z", "2025-03-31T01:30:00Z", "20250331T003000Z"}}},
        {"daily at 02:30 floating, over the local zone's repeated hour",
         vevent("e", ":20251025T023000", "DURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"), "2025-10-25T00:00:00Z",
         "2025-10-28T00:00:00Z",
         {{"2025-10-25T00:30:00Z", "2025-10-25T01:30:00Z", "20251025T003000Z"},
          {"2025-10-26T00:30:00Z", "2025-10-26T01:30:00Z", "20251026T003000Z"},
          {"2025-10-27T01:30:00Z", "2025-10-27T02:30:00Z", "20251027T013000Z"}}},
    };
    auto utcOf = [](const JSONValue& event, const char* key) {
        auto moment = DateText::parse(*event.find(key)->stringValue());
        return moment ? DateText::utc(*moment) : "unreadable";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = "case-" + std::to_string(&c - cases);
        std::string calendar = addCalendar(folder, c.name);
        addItem("calendars", folder, "e.ics", calendarOf(c.events));

        JSONObject arguments = range(c.from, c.to);
        arguments["calendar_ids"] = JSONArray{calendar};
        auto result = call("calendar_list_events", arguments);
        ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
        auto answer = answerJSON(result);
        EXPECT_EQ(*answer.find("truncated"), JSONValue(false));
        std::vector<std::string> listed, expected;
        for (const auto& event : *answer.find("events")->arrayValue()) {
            std::string id = *event.find("id")->stringValue();
            auto parts = ItemIdentifier::parse(id);
            ASSERT_TRUE(parts) << id;
            listed.push_back(utcOf(event, "start_date") + " " + utcOf(event, "end_date") + " " +
                             parts->occurrence.value_or(""));
            auto found = store_->eventWithIdentifier(id);
            EXPECT_TRUE(found) << "not found by its identifier: " << listed.back();
            if (found) {
                EXPECT_EQ(DateText::utc(found->startDate), utcOf(event, "start_date")) << listed.back();
                EXPECT_EQ(DateText::utc(found->endDate), utcOf(event, "end_date")) << listed.back();
            }
        }
        for (const auto& occurrence : c.occurrences)
            expected.push_back(std::string(occurrence.start) + " " + occurrence.end + " " + occurrence.original);
        EXPECT_EQ(listed, expected);
    }
}

// An event moved to moments in the hours a change of offset repeats reads
// back at those moments, listed and found by its identifier: a time that its
// zone's wall clock would name as the first of a repeated time is written in
// UTC, any other keeps the event's zone.
TEST_F(CalendarListingTest, AnEventMovedIntoTheHoursOfAChangeReadsBackAtTheMomentsGiven) {
    struct Case {
        const char* name;
        std::string events;
        const char* from;  // a window that lists the one event or occurrence to move
        const char* to;
        const char* start;  // the moments it moves to
        const char* end;
        const char* kept;  // a line the file keeps in the event's zone, if any
    };
    const std::string newYork = "America/New_York", berlin = "Europe/Berlin";
    const Case cases[] = {
        {"New York, to the second 01:30", single(newYork, "20251101T090000", "20251101T100000"),
         "2025-11-01T00:00:00Z", "2025-11-02T00:00:00Z", "2025-11-02T06:30:00Z", "2025-11-02T07:30:00Z",
         "DTEND;TZID=America/New_York:20251102T023000"},
        {"New York, from the first 01:30 to the second 01:45", single(newYork, "20251101T090000", "20251101T100000"),
         "2025-11-01T00:00:00Z", "2025-11-02T00:00:00Z", "2025-11-02T05:30:00Z", "2025-11-02T06:45:00Z",
         "DTSTART;TZID=America/New_York:20251102T013000"},
        {"Berlin, within the second 02:30", single(berlin, "20251025T100000", "20251025T110000"),
         "2025-10-25T00:00:00Z", "2025-10-26T00:00:00Z", "2025-10-26T01:30:00Z", "2025-10-26T01:45:00Z", ""},
        {"floating, within the local zone's second 02:30", single("", "20251025T100000", "20251025T110000"),
         "2025-10-25T00:00:00Z", "2025-10-26T00:00:00Z", "2025-10-26T01:30:00Z", "2025-10-26T02:30:00Z",
         "DTEND:20251026T033000"},
        {"a zone the file defines, to the second 01:30",
         easternTime + single("\"Eastern Time\"", "20251101T090000", "20251101T100000"), "2025-11-01T00:00:00Z",
         "2025-11-02T00:00:00Z", "2025-11-02T06:30:00Z", "2025-11-02T07:30:00Z", ""},
        {"one occurrence of a daily New York rule, to the second 01:30",
         vevent("e", ";TZID=America/New_York:20251101T090000",
                "DTEND;TZID=America/New_York:20251101T093000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"),
         "2025-11-02T12:00:00Z", "2025-11-02T16:00:00Z", "2025-11-02T06:30:00Z", "2025-11-02T07:00:00Z", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = "case-" + std::to_string(&c - cases);
        std::string calendar = addCalendar(folder, c.name);
        addItem("calendars", folder, "e.ics", calendarOf(c.events));
        JSONObject arguments = range(c.from, c.to);
        arguments["calendar_ids"] = JSONArray{calendar};
        auto events = *answerJSON(call("calendar_list_events", arguments)).find("events")->arrayValue();
        ASSERT_EQ(events.size(), 1u);

        auto updated = call("calendar_update_event", JSONObject{{"event_id", *events[0].find("id")->stringValue()},
                                                                {"start_date", c.start},
                                                                {"end_date", c.end}});
        ASSERT_FALSE(updated.isError) << updated.text;
        std::string id = *answerJSON(updated).find("event_id")->stringValue();
        auto found = store_->eventWithIdentifier(id);
        ASSERT_TRUE(found);
        EXPECT_EQ(DateText::utc(found->startDate), c.start);
        EXPECT_EQ(DateText::utc(found->endDate), c.end);
        JSONObject around = range("2025-10-25T00:00:00Z", "2025-11-04T00:00:00Z");
        around["calendar_ids"] = JSONArray{calendar};
        std::vector<std::string> listed;
        auto answer = answerJSON(call("calendar_list_events", around));
        for (const auto& event : *answer.find("events")->arrayValue()) {
            if (*event.find("id")->stringValue() != id) continue;
            listed.push_back(DateText::utc(*DateText::parse(*event.find("start_date")->stringValue())) + " " +
                             DateText::utc(*DateText::parse(*event.find("end_date")->stringValue())));
        }
        EXPECT_EQ(listed, std::vector<std::string>{std::string(c.start) + " " + c.end});
        std::string text = readFile(itemFiles("calendars", folder).at(0));
        EXPECT_NE(text.find(c.kept), std::string::npos) << text;
    }
}

// A rule walked from its first instance up to its instance limit before the
// window (COUNT is counted from there): its later occurrences are in no
// listing, which says so, and the other events of the window are all listed
// whatever the order their calendars are read in.
TEST_F(CalendarListingTest, ARuleOverItsInstanceLimitCostsNoOtherEvent) {
    std::string before = addCalendar("before", "Before");
    std::string limited = addCalendar("limited", "Limited");
    std::string after = addCalendar("after", "After");
    addItem("calendars", "before", "morning.ics",
            calendarOf(vevent("morning", ":20300601T080000Z", "DTEND:20300601T090000Z\r\n")));
    // 100,000 seconds from two days before: the limit is reached on 31 May.
    addItem("calendars", "limited", "counted.ics",
            calendarOf(vevent("counted", ":20300530T000000Z",
                              "DURATION:PT1S\r\nRRULE:FREQ=SECONDLY;COUNT=500000\r\n")));
    addItem("calendars", "after", "evening.ics",
            calendarOf(vevent("evening", ":20300601T180000Z", "DTEND:20300601T190000Z\r\n")));
    const char* windowEnd = "2030-06-02T00:00:00Z";
    for (const auto& order : {JSONArray{before, limited, after}, JSONArray{after, limited, before}}) {
        std::map<std::string, int> counted;
        std::string from = "2030-06-01T00:00:00Z";
        for (int page = 0; page < 5 && from != windowEnd; ++page) {
            JSONObject arguments = range(from, windowEnd);
            arguments["calendar_ids"] = order;
            auto result = call("calendar_list_events", arguments);
            ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
            auto answer = answerJSON(result);
            EXPECT_EQ(*answer.find("truncated"), JSONValue(true));
            for (const auto& [title, count] : countByTitle(answer)) counted[title] += count;
            auto searchEnd = DateText::parse(*answer.find("search_end_date")->stringValue());
            ASSERT_TRUE(searchEnd);
            if (*searchEnd <= *DateText::parse(from)) {
                ADD_FAILURE() << "page " << page << " stays at its start";
                break;
            }
            from = DateText::utc(*searchEnd);
        }
        EXPECT_EQ(from, windowEnd);
        EXPECT_EQ(counted, (std::map<std::string, int>{{"evening", 1}, {"morning", 1}}));
    }
}

// Each listing is continued from its "search_end_date" while it is
// truncated: every occurrence (by identifier) is answered once, save that a
// continuation answers again the ones still running at its start, and no
// continuation starts before the one before it or the start asked for.
TEST_F(CalendarListingTest, ContinuingACutListingReachesEveryOccurrenceOnceAndNeverGoesBack) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* start;
        const char* end;
        std::size_t occurrences;  // 0: the listing cannot move past its start
    };
    std::vector<std::string> sameStart;
    for (int index = 0; index < 300; ++index)
        sameStart.push_back(calendarOf(vevent("group-" + std::to_string(index), ":20240101T000000Z",
                                              "DTEND:20240101T003000Z\r\nRRULE:FREQ=HOURLY\r\n")));
    std::vector<std::string> twoYears, tenYears;
    for (int index = 0; index < 7; ++index) {
        twoYears.push_back(calendarOf(vevent("long-" + std::to_string(index), ":20200101T120000Z",
                                             "DURATION:P730D\r\nRRULE:FREQ=DAILY\r\n")));
        tenYears.push_back(calendarOf(vevent("decade-" + std::to_string(index), ":20200101T120000Z",
                                             "DURATION:P3650D\r\nRRULE:FREQ=DAILY\r\n")));
    }
    const Case cases[] = {
        // One minutely event over two days: cut by its 1,500 occurrences.
        {"cap",
         {calendarOf(vevent("minutely", ":20240101T000000Z", "DTEND:20240101T000030Z\r\nRRULE:FREQ=MINUTELY\r\n"))},
         "2024-01-01T00:00:00Z",
         "2024-01-03T00:00:00Z",
         2880},
        // 300 hourly events with one start over two days: cut by the total
        // inside a group of 300.
        {"same start", sameStart, "2024-01-01T00:00:00Z", "2024-01-03T00:00:00Z", 300 * 48},
        // Seven daily events lasting two years over two years: 730 of each
        // running at any moment, cut by the total.
        {"long running", twoYears, "2030-01-01T00:00:00Z", "2032-01-01T00:00:00Z", 7 * (730 + 730)},
        // Seven daily events lasting ten years over one day: more of each
        // running at the start than one listing answers.
        {"running past the cap", tenYears, "2030-06-01T00:00:00Z", "2030-06-02T00:00:00Z", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = "case-" + std::to_string(&c - cases);
        std::string calendar = addCalendar(folder, c.name);
        for (std::size_t index = 0; index < c.files.size(); ++index)
            addItem("calendars", folder, "item-" + std::to_string(index) + ".ics", c.files[index]);

        std::set<std::string> found;
        std::string from = c.start;
        auto asked = DateText::parse(c.start);
        bool stuck = false;
        for (int page = 0; page < 20; ++page) {
            JSONObject arguments = range(from, c.end);
            arguments["calendar_ids"] = JSONArray{calendar};
            auto result = call("calendar_list_events", arguments);
            ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
            auto answer = answerJSON(result);
            auto pageStart = DateText::parse(from);
            auto searchEnd = DateText::parse(*answer.find("search_end_date")->stringValue());
            ASSERT_TRUE(pageStart && searchEnd);
            EXPECT_GE(*searchEnd, *asked) << "page " << page;
            EXPECT_GE(*searchEnd, *pageStart) << "page " << page;
            for (const auto& event : *answer.find("events")->arrayValue()) {
                std::string id = *event.find("id")->stringValue();
                auto startDate = DateText::parse(*event.find("start_date")->stringValue());
                ASSERT_TRUE(startDate);
                EXPECT_LT(*startDate, std::max(*searchEnd, *pageStart + std::chrono::seconds(1))) << id;
                bool again = !found.insert(id).second;
                // Only an event running at the page's start comes again.
                if (again) {
                    EXPECT_LT(*startDate, *pageStart) << "page " << page << " repeats " << id;
                }
            }
            if (*answer.find("truncated") == JSONValue(false)) break;
            if (*searchEnd == *pageStart) {
                stuck = true;
                break;
            }
            from = *answer.find("search_end_date")->stringValue();
        }
        if (c.occurrences == 0) {
            EXPECT_TRUE(stuck);
        } else {
            EXPECT_FALSE(stuck);
            EXPECT_EQ(found.size(), c.occurrences);
        }
    }
}


// Rules whose INTERVAL never meets their BY part (DTSTART's second, minute
// and hour are even and the INTERVAL is 2), counted, from 1700: a day of
// 2026 lists nothing and says nothing was left out, and an occurrence named
// at the calendar's last day is not found. A walk that stepped from 1700 one
// period at a time would reach its step bound, and say so, long before.
TEST_F(CalendarListingTest, CountedRulesThatNeverMeetTheirPartsAnswerWithoutWalkingTheYears) {
    const char* rules[] = {"FREQ=SECONDLY;INTERVAL=2;BYSECOND=1;COUNT=1", "FREQ=MINUTELY;INTERVAL=2;BYMINUTE=1;COUNT=1",
                           "FREQ=HOURLY;INTERVAL=2;BYHOUR=1;COUNT=1"};
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        std::string folder = "rule-" + std::to_string(&rule - rules);
        std::string calendar = addCalendar(folder, rule);
        addItem("calendars", folder, "rule.ics",
                calendarOf(vevent("rule", ":17000101T000000Z",
                                  "DURATION:PT1S\r\nRRULE:" + std::string(rule) + "\r\n")));

        JSONObject arguments = range("2026-03-10T00:00:00Z", "2026-03-11T00:00:00Z");
        arguments["calendar_ids"] = JSONArray{calendar};
        auto result = call("calendar_list_events", arguments);
        ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
        auto answer = answerJSON(result);
        EXPECT_EQ(*answer.find("count"), JSONValue(std::int64_t{0}));
        EXPECT_EQ(answer.find("truncated")->boolValue(), false);

        std::string farOccurrence = ItemIdentifier::make(calendar, "rule", "99991231T000000Z");
        auto updated = call("calendar_update_event", JSONObject{{"event_id", farOccurrence}, {"title", "moved"}});
        EXPECT_TRUE(updated.isError);
        EXPECT_EQ(updated.text, "Event not found with ID: " + farOccurrence);
    }
}

// A rule that gives instances, but far apart, on a day no more than once
// in a year of day-by-day steps (the last day of a year that is the 1st of
// a month never comes): a walk from 1700 to a day of 2026 is answered in
// full, one to a day of 5000 reaches the step bound and the listing says it
// left something out, and an occurrence named at the calendar's last day
// answers an error that says why.
TEST_F(CalendarListingTest, AWalkCutByItsStepBoundIsNeverCalledComplete) {
    std::string calendar = addCalendar("sparse", "Sparse");
    addItem("calendars", "sparse", "rule.ics",
            calendarOf(vevent("rule", ":17000101T000000Z",
                              "DURATION:PT1S\r\nRRULE:FREQ=HOURLY;BYYEARDAY=366;BYMONTHDAY=1;COUNT=1\r\n")));
    struct Case {
        const char* from;
        const char* to;
        bool truncated;
    };
    for (const Case& c : {Case{"2026-03-10T00:00:00Z", "2026-03-11T00:00:00Z", false},
                          Case{"5000-03-10T00:00:00Z", "5000-03-11T00:00:00Z", true}}) {
        SCOPED_TRACE(c.from);
        auto result = call("calendar_list_events", range(c.from, c.to));
        ASSERT_FALSE(result.isError) << result.text.substr(0, 300);
        auto answer = answerJSON(result);
        EXPECT_EQ(*answer.find("count"), JSONValue(std::int64_t{0}));
        EXPECT_EQ(answer.find("truncated")->boolValue(), c.truncated);
    }
    std::string farOccurrence = ItemIdentifier::make(calendar, "rule", "99991231T000000Z");
    auto updated = call("calendar_update_event", JSONObject{{"event_id", farOccurrence}, {"title", "moved"}});
    EXPECT_TRUE(updated.isError);
    EXPECT_EQ(updated.text, "Failed to update event: The occurrence cannot be looked up: the event's recurrence rule "
                            "takes too many steps to reach it.");
}

// A listing whose caller has left ends its rule walks at their next step,
// so the worker that runs it is free again: the listing answers that it was
// abandoned. The same listing with its caller there is answered.
TEST_F(CalendarListingTest, AnAbandonedListingEndsItsWalk) {
    addCalendar("sparse", "Sparse");
    addItem("calendars", "sparse", "rule.ics",
            calendarOf(vevent("rule", ":17000101T000000Z",
                              "DURATION:PT1S\r\nRRULE:FREQ=HOURLY;BYYEARDAY=366;BYMONTHDAY=1;COUNT=1\r\n")));
    JSONObject day = range("2026-03-10T00:00:00Z", "2026-03-11T00:00:00Z");
    EXPECT_FALSE(call("calendar_list_events", day).isError);

    std::stop_source caller;
    caller.request_stop();
    CallCancellation::Scope abandoned(caller.get_token());
    try {
        auto result = call("calendar_list_events", day);
        ADD_FAILURE() << "answered after its caller left: " << result.text.substr(0, 300);
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("abandoned"), std::string::npos) << error.what();
    }
}

// The start and end of each event of an answer with the title, in its order.
std::vector<std::pair<std::string, std::string>> spansTitled(const JSONValue& answer, const std::string& title) {
    std::vector<std::pair<std::string, std::string>> spans;
    for (const auto& event : *answer.find("events")->arrayValue())
        if (*event.find("title")->stringValue() == title)
            spans.emplace_back(*event.find("start_date")->stringValue(), *event.find("end_date")->stringValue());
    return spans;
}

// RDATE periods are occurrences with their own start and end however they
// are written (RFC 5545 3.8.5.2), beside plain RDATEs and DTSTART, which
// last as the event does. Each is found by its identifier with that end; a
// change of one keeps its end in the override written, and a removal
// excludes that one alone.
TEST_F(CalendarListingTest, RDatePeriodsAreOccurrencesWithTheirOwnStartAndEnd) {
    using Spans = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* uid;
        const char* start;
        const char* dates;
        Spans listed;  // in Berlin's winter time
    };
    const Case cases[] = {
        {"utc", ":20260302T090000Z", "RDATE;VALUE=PERIOD:20260305T140000Z/20260305T170000Z\r\n",
         {{"2026-03-02T10:00:00+01:00", "2026-03-02T11:00:00+01:00"},
          {"2026-03-05T15:00:00+01:00", "2026-03-05T18:00:00+01:00"}}},
        {"duration", ":20260302T090000Z", "RDATE;VALUE=PERIOD:20260306T080000Z/PT30M\r\n",
         {{"2026-03-02T10:00:00+01:00", "2026-03-02T11:00:00+01:00"},
          {"2026-03-06T09:00:00+01:00", "2026-03-06T09:30:00+01:00"}}},
        {"zoned", ";TZID=Europe/Berlin:20260302T100000",
         "RDATE;TZID=Europe/Berlin;VALUE=PERIOD:20260307T100000/20260307T123000,20260308T220000/PT3H\r\n",
         {{"2026-03-02T10:00:00+01:00", "2026-03-02T11:00:00+01:00"},
          {"2026-03-07T10:00:00+01:00", "2026-03-07T12:30:00+01:00"},
          {"2026-03-08T22:00:00+01:00", "2026-03-09T01:00:00+01:00"}}},
        {"two on one line", ":20260302T090000Z",
         "RDATE;VALUE=PERIOD:20260308T100000Z/PT2H,20260309T100000Z/20260309T103000Z\r\n",
         {{"2026-03-02T10:00:00+01:00", "2026-03-02T11:00:00+01:00"},
          {"2026-03-08T11:00:00+01:00", "2026-03-08T13:00:00+01:00"},
          {"2026-03-09T11:00:00+01:00", "2026-03-09T11:30:00+01:00"}}},
        {"beside plain dates", ":20260302T090000Z",
         "RDATE:20260303T090000Z\r\nRDATE;VALUE=PERIOD:20260304T090000Z/PT4H\r\n",
         {{"2026-03-02T10:00:00+01:00", "2026-03-02T11:00:00+01:00"},
          {"2026-03-03T10:00:00+01:00", "2026-03-03T11:00:00+01:00"},
          {"2026-03-04T10:00:00+01:00", "2026-03-04T14:00:00+01:00"}}},
    };
    addCalendar("periods", "Periods");
    for (const auto& c : cases)
        addItem("calendars", "periods", std::string(c.uid) + ".ics",
                calendarOf(vevent(c.uid, c.start, std::string("DURATION:PT1H\r\n") + c.dates)));

    auto answer = answerJSON(call("calendar_list_events", range("2026-03-01T00:00:00Z", "2026-03-10T00:00:00Z")));
    std::map<std::string, std::string> ids;  // by title and start
    for (const auto& event : *answer.find("events")->arrayValue())
        ids[*event.find("title")->stringValue() + " " + *event.find("start_date")->stringValue()] =
            *event.find("id")->stringValue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(spansTitled(answer, c.uid), c.listed);
        for (const auto& [start, end] : c.listed) {
            auto found = store_->eventWithIdentifier(ids[std::string(c.uid) + " " + start]);
            ASSERT_TRUE(found) << start;
            EXPECT_EQ(DateText::local(found->startDate), start);
            EXPECT_EQ(DateText::local(found->endDate), end);
        }
    }
    // A window that begins inside a period holds it.
    auto inside = answerJSON(call("calendar_list_events", range("2026-03-05T16:00:00Z", "2026-03-05T16:30:00Z")));
    EXPECT_EQ(spansTitled(inside, "utc"), (Spans{{"2026-03-05T15:00:00+01:00", "2026-03-05T18:00:00+01:00"}}));

    auto changed = call("calendar_update_event",
                        JSONObject{{"event_id", ids["utc 2026-03-05T15:00:00+01:00"]}, {"notes", "Longer"}});
    ASSERT_FALSE(changed.isError) << changed.text;
    EXPECT_EQ(*answerJSON(changed).find("end_date"), JSONValue("2026-03-05T18:00:00+01:00"));
    std::string written = readFile(eventsRoot_ / "periods" / "utc.ics");
    EXPECT_NE(written.find("RECURRENCE-ID:20260305T140000Z\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("DTEND:20260305T170000Z\r\n"), std::string::npos) << written;
    auto removed = call("calendar_delete_event", JSONObject{{"event_id", ids["zoned 2026-03-07T10:00:00+01:00"]}});
    ASSERT_FALSE(removed.isError) << removed.text;

    auto after = answerJSON(call("calendar_list_events", range("2026-03-01T00:00:00Z", "2026-03-10T00:00:00Z")));
    EXPECT_EQ(spansTitled(after, "utc"), cases[0].listed);
    EXPECT_EQ(spansTitled(after, "zoned"), (Spans{cases[2].listed[0], cases[2].listed[2]}));
}

// A listing of one moment, where a client that pages on while a listing is
// truncated arrives once a rule passed its instance limit before the end,
// leaves nothing out, so the paging ends.
TEST_F(CalendarListingTest, AListingOfOneMomentIsNotTruncated) {
    addCalendar("limited", "Limited");
    addItem("calendars", "limited", "counted.ics",
            calendarOf(vevent("counted", ":20300530T000000Z",
                              "DURATION:PT1S\r\nRRULE:FREQ=SECONDLY;COUNT=500000\r\n")));
    auto before = answerJSON(call("calendar_list_events", range("2030-06-01T00:00:00Z", "2030-06-02T00:00:00Z")));
    EXPECT_EQ(before.find("truncated")->boolValue(), true);
    EXPECT_EQ(*before.find("search_end_date"), JSONValue("2030-06-02T02:00:00+02:00"));
    auto atEnd = answerJSON(call("calendar_list_events", range("2030-06-02T00:00:00Z", "2030-06-02T00:00:00Z")));
    EXPECT_EQ(*atEnd.find("count"), JSONValue(std::int64_t{0}));
    EXPECT_EQ(atEnd.find("truncated")->boolValue(), false);
}


// "20260101" plus `days` days, with `suffix` after it.
std::string dayAfterNewYear(int days, const std::string& suffix) {
    using namespace std::chrono;
    year_month_day date(sys_days(year(2026) / 1 / 1) + std::chrono::days(days));
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text + suffix;
}

// One content line of a property with the days from `first` to `last` as its
// values, folded at 75 octets as RFC 5545 asks.
std::string lineOfDays(const std::string& property, int first, int last, const std::string& suffix) {
    std::string line = property + ":";
    for (int day = first; day <= last; ++day) line += (day > first ? "," : "") + dayAfterNewYear(day, suffix);
    return ICalContentLines::fold(line);
}

// RFC 5545 lets one EXDATE or RDATE line give many values: each of them
// counts however many the line gives (libical keeps 500 of one line), in
// listings and lookups alike; an edit keeps such a line as it is.
TEST_F(CalendarListingTest, EveryValueOfALineOfManyDatesCounts) {
    struct Case {
        const char* uid;
        std::string lines;
        int listed;
        std::pair<std::string, std::string> last;  // the last one listed, in Berlin's time
        const char* lastValue;                     // the line's last value
        bool lastFound;                            // whether its occurrence is found by its id
    };
    const Case cases[] = {
        {"excluded", "RRULE:FREQ=DAILY;COUNT=602\r\n" + lineOfDays("EXDATE", 2, 601, "T090000Z"), 2,
         {"2026-01-02T10:00:00+01:00", "2026-01-02T11:00:00+01:00"}, "T090000Z", false},
        {"dated", lineOfDays("RDATE", 1, 600, "T090000Z"), 601,
         {"2027-08-24T11:00:00+02:00", "2027-08-24T12:00:00+02:00"}, "T090000Z", true},
        {"periods", lineOfDays("RDATE;VALUE=PERIOD", 1, 600, "T140000Z/PT2H"), 601,
         {"2027-08-24T16:00:00+02:00", "2027-08-24T18:00:00+02:00"}, "T140000Z", true},
    };
    std::string calendar = addCalendar("many", "Many");
    for (const auto& c : cases)
        addItem("calendars", "many", std::string(c.uid) + ".ics",
                calendarOf(vevent(c.uid, ":20260101T090000Z", "DURATION:PT1H\r\n" + c.lines)));
    auto everything = range("2026-01-01T00:00:00Z", "2028-01-01T00:00:00Z");
    auto answer = answerJSON(call("calendar_list_events", everything));
    EXPECT_EQ(answer.find("truncated")->boolValue(), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        auto spans = spansTitled(answer, c.uid);
        ASSERT_EQ(spans.size(), std::size_t(c.listed));
        EXPECT_EQ(spans.back(), c.last);
        auto found = store_->eventWithIdentifier(ItemIdentifier::make(calendar, c.uid, dayAfterNewYear(600, c.lastValue)));
        EXPECT_EQ(found.has_value(), c.lastFound);
    }

    // A deleted day stays deleted: it cannot be changed, and removing
    // another day adds its own line after the one the file had.
    auto deletedDay = call("calendar_update_event",
                           JSONObject{{"event_id", ItemIdentifier::make(calendar, "excluded", dayAfterNewYear(550, "T090000Z"))},
                                      {"title", "Back"}});
    EXPECT_TRUE(deletedDay.isError) << deletedDay.text;
    auto removed = call("calendar_delete_event", JSONObject{{"event_id", ItemIdentifier::make(calendar, "excluded",
                                                                                           dayAfterNewYear(1, "T090000Z"))}});
    ASSERT_FALSE(removed.isError) << removed.text;
    std::string written = readFile(eventsRoot_ / "many" / "excluded.ics");
    EXPECT_NE(written.find(cases[0].lines + "EXDATE:20260102T090000Z\r\n"), std::string::npos) << written;
    EXPECT_EQ(spansTitled(answerJSON(call("calendar_list_events", everything)), "excluded").size(), 1u);
}

}  // namespace
}  // namespace brimlet::testing
