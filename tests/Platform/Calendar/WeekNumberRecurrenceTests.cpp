#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Calendar/ICalTime.h"
#include "Platform/Calendar/PeriodRecurrence.h"
#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrenceRule.h"
#include "Platform/Calendar/WeekNumberRecurrence.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono;

template <typename Walk>
std::vector<std::string> instancesOf(const RecurrenceRule& rule, const icaltimetype& start) {
    RecurrenceBudget budget{std::stop_token()};
    Walk walk(rule, start, sys_days(year(2080) / January / 1), budget);
    std::vector<std::string> texts;
    for (icaltimetype next = walk.next(); !icaltime_is_null_time(next); next = walk.next())
        texts.push_back(ICalTime::occurrenceText(next).value_or("?"));
    return texts;
}

// A yearly rule with BYWEEKNO has one meaning, whichever walk follows it:
// the week walk, or the period walk that takes the rules where BYMONTHDAY or
// BYYEARDAY name days too. Both give the same instances of rules whose weeks
// reach over the turn of the year, from a date and from a time.
TEST(WeekNumberRecurrenceTest, TheWeekWalkAndThePeriodWalkReadBYWEEKNOAlike) {
    const char* rules[] = {
        "FREQ=YEARLY;BYWEEKNO=1",
        "FREQ=YEARLY;BYWEEKNO=53;BYDAY=FR,SA,SU",
        "FREQ=YEARLY;BYWEEKNO=-1;BYDAY=MO,SU;WKST=SU",
        "FREQ=YEARLY;BYWEEKNO=1,2,52,53;BYMONTH=1,12;BYDAY=TU,TH",
        "FREQ=YEARLY;BYWEEKNO=-53,-1;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=1,-1",
        "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=8,9,-2",
        "FREQ=YEARLY;INTERVAL=3;BYWEEKNO=20;BYHOUR=9,17",
        "FREQ=YEARLY;BYWEEKNO=1;WKST=TH;COUNT=10",
        "FREQ=YEARLY;BYWEEKNO=52;BYDAY=SA;UNTIL=20450101T000000Z",
    };
    for (const char* startText : {"20200101T090000Z", "20201231"}) {
        icaltimetype start = icaltime_from_string(startText);
        for (const char* text : rules) {
            SCOPED_TRACE(std::string(text) + " from " + startText);
            auto rule = RecurrenceRule::parse(text);
            ASSERT_TRUE(rule);
            ASSERT_TRUE(WeekNumberRecurrence::expands(*rule, start));
            ASSERT_TRUE(PeriodRecurrence::expands(*rule, start));
            auto weeks = instancesOf<WeekNumberRecurrence>(*rule, start);
            EXPECT_GT(weeks.size(), 5u);
            EXPECT_EQ(weeks, instancesOf<PeriodRecurrence>(*rule, start));
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
