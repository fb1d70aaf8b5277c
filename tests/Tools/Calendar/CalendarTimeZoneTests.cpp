#include <gtest/gtest.h>

#include <map>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarTimeZoneTest = CalendarFixture;

std::vector<std::string> startsListed(const JSONValue& answer) {
    std::vector<std::string> starts;
    for (const auto& event : *answer.find("events")->arrayValue())
        starts.push_back(*event.find("start_date")->stringValue());
    return starts;
}

// khal writes a VTIMEZONE that holds only the transitions around the event's
// first start; every occurrence still lies at 07:00 Berlin wall-clock time,
// on both sides of every later transition.
TEST_F(CalendarTimeZoneTest, KhalEventsKeepTheirWallClockTimeAcrossLaterTransitions) {
    const std::string winterFirst = "6C1F0E2A9B3D4E5F8A7B6C5D4E3F2A1B.ics";  // last transition: to summer time
    const std::string summerFirst = "0F9E8D7C6B5A49382716F5E4D3C2B1A0.ics";  // last transition: to winter time
    std::map<std::string, std::string> calendarOf{{winterFirst, addCalendar("winter", "Winter")},
                                                  {summerFirst, addCalendar("summer", "Summer")}};
    addFixture("calendars", "winter", winterFirst);
    addFixture("calendars", "summer", summerFirst);
    struct Case {
        std::string fixture;
        const char* day;
        const char* start;
    };
    const Case cases[] = {
        {winterFirst, "2026-12-21", "2026-12-21T07:00:00+01:00"},
        {winterFirst, "2027-07-05", "2027-07-05T07:00:00+02:00"},
        {winterFirst, "2027-12-13", "2027-12-13T07:00:00+01:00"},
        {winterFirst, "2031-01-06", "2031-01-06T07:00:00+01:00"},
        {summerFirst, "2026-07-13", "2026-07-13T07:00:00+02:00"},
        {summerFirst, "2026-12-14", "2026-12-14T07:00:00+01:00"},
        {summerFirst, "2027-07-05", "2027-07-05T07:00:00+02:00"},
        {summerFirst, "2030-08-05", "2030-08-05T07:00:00+02:00"},
    };
    for (const auto& c : cases) {
        std::string day = c.day;
        JSONObject arguments = range(day + "T00:00:00", day + "T23:59:59");
        arguments["calendar_ids"] = JSONArray{calendarOf[c.fixture]};
        auto result = call("calendar_list_events", arguments);
        ASSERT_FALSE(result.isError) << result.text;
        EXPECT_EQ(startsListed(answerJSON(result)), std::vector<std::string>{c.start}) << c.fixture << " " << c.day;
    }
}

// A zone the system does not know keeps the file's own definition, and a
// TZID that looks like a path is read from the file only.
TEST_F(CalendarTimeZoneTest, UnknownZoneNamesUseTheFilesOwnDefinition) {
    addCalendar("other", "Other");
    for (const char* tzid : {"Moon Base Time", "../../../etc/hostname"}) {
        std::string name = tzid;
        addItem("calendars", "other", std::to_string(name.size()) + ".ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                "BEGIN:VTIMEZONE\r\nTZID:" + name + "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                "BEGIN:VEVENT\r\nUID:" + std::to_string(name.size()) + "\r\nDTSTAMP:20270101T000000Z\r\n"
                "DTSTART;TZID=\"" + name + "\":20270301T100000\r\nDTEND;TZID=\"" + name + "\":20270301T110000\r\n"
                "SUMMARY:" + std::to_string(name.size()) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    auto result = call("calendar_list_events", range("2027-03-01T00:00:00Z", "2027-03-02T00:00:00Z"));
    ASSERT_FALSE(result.isError) << result.text;
    // 10:00 at +03:00 is 07:00 UTC, 08:00 in Berlin
    EXPECT_EQ(startsListed(answerJSON(result)),
              (std::vector<std::string>{"2027-03-01T08:00:00+01:00", "2027-03-01T08:00:00+01:00"}));
}

}  // namespace
}  // namespace brimlet::testing
