#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Calendar/EventRecurrence.h"
#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/ICalTime.h"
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
        // A month holds five Mondays at most, and one Friday the 13th.
        {":00010101T000000Z", "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-40;COUNT=3"},
        {":00010101T000000Z", "FREQ=MONTHLY;BYMONTHDAY=13;BYDAY=FR;BYSETPOS=2"},
        {":00010101T000000Z", "FREQ=YEARLY;BYMONTH=2,3;BYDAY=-1SU;BYHOUR=8,9;BYSETPOS=5;COUNT=1"},
        {":00010101T000000Z", "FREQ=WEEKLY;BYDAY=MO,TU;BYSETPOS=3,-3"},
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

std::vector<std::string> occurrenceTexts(const std::vector<icaltimetype>& starts) {
    std::vector<std::string> texts;
    for (const auto& start : starts) texts.push_back(ICalTime::occurrenceText(start).value_or("?"));
    return texts;
}

ICalComponent eventFrom(const std::string& properties) {
    auto event = ICalComponent::parse("BEGIN:VEVENT\r\nUID:rule\r\nDTSTAMP:20240101T000000Z\r\n" + properties +
                                      "END:VEVENT\r\n");
    EXPECT_TRUE(event);
    return event ? std::move(*event) : ICalComponent();
}

// A rule is read from its text with every number as written (an INTERVAL
// past 32767 too); a text that is not a rule Brimlet can read gives no
// instance, so the event has its start and its RDATEs alone.
TEST(EventRecurrenceTest, RulesAreReadFromTheirTextsAsWritten) {
    struct Case {
        const char* rule;
        std::vector<std::string> starts;
    };
    const std::string start = "20250101T000000Z", rdate = "20250301T120000Z";
    const Case cases[] = {
        {"FREQ=SECONDLY;INTERVAL=90000;COUNT=3", {start, "20250102T010000Z", "20250103T020000Z", rdate}},
        {"FREQ=DAILY;INTERVAL=65543;COUNT=2", {start, rdate, "22040615T000000Z"}},
        {"FREQ=DAILY;INTERVAL=40000", {start, rdate, "21340709T000000Z", "22440114T000000Z"}},
        {"FREQ=SECONDLY;INTERVAL=2147483647;COUNT=3", {start, rdate, "20930119T031407Z", "21610207T062814Z"}},
        {"FREQ=MONTHLY;INTERVAL=2147483647", {start, rdate}},
        {"freq=weekly;count=2;x-name=anything", {start, "20250108T000000Z", rdate}},
        // Spaces around parts and values, and a number on a weekly rule's
        // day (which RFC 5545 gives no meaning there): read as they always
        // were, as series. 1 January 2025 was a Wednesday.
        {"FREQ=DAILY;COUNT=3 ", {start, "20250102T000000Z", "20250103T000000Z", rdate}},
        {"FREQ=WEEKLY;BYDAY=MO, TU;COUNT=3", {start, "20250106T000000Z", "20250107T000000Z", "20250113T000000Z", rdate}},
        {"FREQ=WEEKLY;BYDAY=+1MO;COUNT=3", {start, "20250106T000000Z", "20250113T000000Z", "20250120T000000Z", rdate}},
        {" FREQ = DAILY ;\tINTERVAL= 2\t; COUNT =2 ", {start, "20250103T000000Z", rdate}},
        {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=1MO;COUNT=2", {start, rdate, "20251229T000000Z", "20270104T000000Z"}},
        // Texts that are not a rule Brimlet reads.
        {"FREQ=WEEKLY;BYDAY=MO,XX", {start, rdate}},
        {"FREQ=DAILY;INTERVAL=0", {start, rdate}},
        {"FREQ=FORTNIGHTLY", {start, rdate}},
        {"FREQ=DAILY;INTERVAL=2;INTERVAL=3", {start, rdate}},
        {"FREQ=DAILY;UNTIL=20251301T000000Z", {start, rdate}},
        {"FREQ=DAILY;BYDAY=2MO", {start, rdate}},
        {"FREQ=YEARLY;RSCALE=HEBREW", {start, rdate}},
    };
    auto event = eventFrom("DTSTART:" + start + "\r\nRDATE:" + rdate + "\r\n");
    auto until = sys_days(year(2250) / January / 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        RecurrenceBudget budget{std::stop_token()};
        auto starts = EventRecurrence::originalStarts(event.get(), {c.rule}, until, budget);
        EXPECT_EQ(occurrenceTexts(starts), c.starts);
        EXPECT_FALSE(budget.isCut());
    }
}

// Rules that never give an instance though nothing up front shows it (29
// February in years that are never leap years: 1, 5, 9 and on): every
// period a walk looks at is a step of its budget, so the walk ends at the
// step it is refused (as when its caller leaves), and a budget that lasts
// sees the walk through to the calendar's last year.
TEST(EventRecurrenceTest, AWalkThatFindsNothingTakesAStepForEveryPeriodItLooksAt) {
    const char* rules[] = {"FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29;COUNT=1",
                           "FREQ=MONTHLY;INTERVAL=48;BYMONTH=2;BYMONTHDAY=29;COUNT=1"};
    auto event = eventFrom("DTSTART:00010101T000000Z\r\n");
    auto lastDay = sys_days(year(9999) / December / 31);
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        RecurrenceBudget refused{std::stop_token(), 1000};
        EXPECT_EQ(EventRecurrence::originalStarts(event.get(), {rule}, lastDay, refused).size(), 1u);
        EXPECT_TRUE(refused.isCut());
        EXPECT_EQ(refused.stepsTaken(), 1000u);

        RecurrenceBudget lasting{std::stop_token()};
        EXPECT_EQ(EventRecurrence::originalStarts(event.get(), {rule}, lastDay, lasting).size(), 1u);
        EXPECT_FALSE(lasting.isCut());
        EXPECT_GT(lasting.stepsTaken(), 2000u);
    }
}

}  // namespace
}  // namespace brimlet::testing
