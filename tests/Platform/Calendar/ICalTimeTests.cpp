#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet::testing {
namespace {

std::string utcText(std::chrono::sys_seconds moment) {
    auto fields = CivilDateTime::fromUTC(moment);
    if (!fields) return "outside the calendar";
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", fields->year, fields->month, fields->day,
                  fields->hour, fields->minute, fields->second);
    return text;
}

std::string wallText(const icaltimetype& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

// Local times in zones the system knows, read as its zone data (the files
// under /usr/share/zoneinfo) gives them, and moments written back as those
// zones' wall clocks. The answers were worked out with Python's zoneinfo over
// the same files (fold=0: a repeated time is the first, one in a gap takes
// the offset before it). They cover the years after the files' tables of
// changes (the zones' yearly rules), changes of the tables' own years, the
// years past 2500, and a zone's local mean time before its first change.
TEST(ICalTimeTest, LocalTimesInZonesTheSystemKnowsFollowItsZoneData) {
    struct Case {
        const char* zone;
        const char* wall;
        const char* utc;
        const char* writtenBack;  // the wall clock of that moment: another only for a time in a gap
    };
    const Case cases[] = {
        {"Asia/Jerusalem", "20150715T120000", "20150715T090000Z", "20150715T120000"},
        {"Asia/Jerusalem", "20131020T120000", "20131020T090000Z", "20131020T120000"},
        {"Asia/Jerusalem", "20160326T120000", "20160326T090000Z", "20160326T120000"},
        {"America/St_Johns", "20400701T140000", "20400701T163000Z", "20400701T140000"},
        {"Australia/Lord_Howe", "20401007T120000", "20401007T010000Z", "20401007T120000"},
        // In the half hour its clocks skip: read with the offset before.
        {"Australia/Lord_Howe", "20401007T021500", "20401006T154500Z", "20401007T024500"},
        // In the half hour its clocks repeat: the first.
        {"Australia/Lord_Howe", "20450402T014500", "20450401T144500Z", "20450402T014500"},
        {"Africa/Cairo", "20411028T120000", "20411028T090000Z", "20411028T120000"},
        {"Africa/Cairo", "20411031T233000", "20411031T203000Z", "20411031T233000"},
        {"America/Santiago", "20400902T003000", "20400902T043000Z", "20400902T013000"},
        {"America/Santiago", "20400902T120000", "20400902T150000Z", "20400902T120000"},
        {"America/Santiago", "19720115T120000", "19720115T150000Z", "19720115T120000"},
        {"America/St_Johns", "19370512T120000", "19370512T143000Z", "19370512T120000"},
        {"Africa/Cairo", "19430405T120000", "19430405T090000Z", "19430405T120000"},
        {"Europe/London", "19301010T120000", "19301010T120000Z", "19301010T120000"},
        {"Europe/London", "19700115T120000", "19700115T110000Z", "19700115T120000"},
        {"Europe/London", "19470413T023000", "19470413T013000Z", "19470413T033000"},
        {"Europe/Moscow", "19821005T120000", "19821005T090000Z", "19821005T120000"},
        {"Europe/Moscow", "20120115T120000", "20120115T080000Z", "20120115T120000"},
        {"Europe/Moscow", "20141026T013000", "20141025T213000Z", "20141026T013000"},
        {"America/New_York", "20251102T013000", "20251102T053000Z", "20251102T013000"},
        {"America/New_York", "20250309T023000", "20250309T073000Z", "20250309T033000"},
        {"Asia/Jerusalem", "28000715T120000", "28000715T090000Z", "28000715T120000"},
        {"America/St_Johns", "30000701T140000", "30000701T163000Z", "30000701T140000"},
        {"America/Santiago", "26000907T003000", "26000907T043000Z", "26000907T013000"},
        {"Australia/Lord_Howe", "27001007T021500", "27001006T154500Z", "27001007T024500"},
        {"Australia/Lord_Howe", "99990115T120000", "99990115T010000Z", "99990115T120000"},
        {"Europe/Berlin", "00010601T120000", "00010601T110632Z", "00010601T120000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.wall);
        auto event = ICalComponent::parse("BEGIN:VEVENT\r\nUID:zone\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=" +
                                          std::string(c.zone) + ":" + c.wall + "\r\nEND:VEVENT\r\n");
        ASSERT_TRUE(event);
        icaltimetype start = ICalTime::read(event->get(), ICAL_DTSTART_PROPERTY);
        ASSERT_NE(start.zone, nullptr);
        auto moment = ICalTime::moment(start);
        ASSERT_TRUE(moment);
        EXPECT_EQ(utcText(*moment), c.utc);
        auto written = ICalTime::zoned(*moment, start.zone);
        ASSERT_TRUE(written);
        EXPECT_EQ(wallText(*written), c.writtenBack);
        EXPECT_EQ(ICalTime::moment(*written), moment);
    }
}

}  // namespace
}  // namespace brimlet::testing
