#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>

#include "Platform/Calendar/EventRecurrence.h"
#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/RecurrenceBudget.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono;

ICalComponent eventWith(const std::string& start, const std::string& rule) {
    auto event = ICalComponent::parse("BEGIN:VEVENT\r\nUID:rule\r\nDTSTAMP:20240101T000000Z\r\nDTSTART" + start +
                                      "\r\nRRULE:" + rule + "\r\nEND:VEVENT\r\n");
    EXPECT_TRUE(event);
    return event ? std::move(*event) : ICalComponent();
}

// Rules that can give no instance past DTSTART in any year end before their
// walk takes a step, whichever walk would follow them: their first instance
// alone is answered up to the calendar's last day.
TEST(EventRecurrenceTest, ARuleThatCanGiveNoInstanceTakesNoStep) {
    struct Case {
        const char* start;
        const char* rule;
    };
    const Case cases[] = {
        {":17000101T000000Z", "FREQ=SECONDLY;INTERVAL=2;BYSECOND=1;COUNT=1"},
        {":17000101T000000Z", "FREQ=MINUTELY;INTERVAL=2;BYMINUTE=1;COUNT=1"},
        {":17000101T000000Z", "FREQ=HOURLY;INTERVAL=2;BYHOUR=1;COUNT=1"},
        // 7 minutes never make whole hours plus 3 minutes from 00:00.
        {":17000101T000000Z", "FREQ=MINUTELY;INTERVAL=420;BYMINUTE=3;COUNT=5"},
        // Over a date, whose time of day is midnight.
        {";VALUE=DATE:17000101", "FREQ=MINUTELY;INTERVAL=2;BYMINUTE=1;COUNT=1"},
        {":17000101T000000Z", "FREQ=SECONDLY;BYMONTH=2,11;BYMONTHDAY=31,-31;COUNT=1"},
        {":17000101T000000Z", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=-30;COUNT=1"},
        // 1 January 1700 was a Friday.
        {":17000101T000000Z", "FREQ=DAILY;INTERVAL=14;BYDAY=TU,WE;COUNT=1"},
        {":17000101T000000Z", "FREQ=HOURLY;BYDAY=1MO;COUNT=2"},
    };
    auto lastDay = sys_days(year(9999) / December / 31) + hours(23);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        auto event = eventWith(c.start, c.rule);
        RecurrenceBudget budget{std::stop_token()};
        auto starts = EventRecurrence::originalStarts(event.get(), lastDay, budget);
        EXPECT_EQ(starts.size(), 1u);
        EXPECT_EQ(budget.stepsTaken(), 0u);
        EXPECT_FALSE(budget.isCut());
    }
}

}  // namespace
}  // namespace brimlet::testing
