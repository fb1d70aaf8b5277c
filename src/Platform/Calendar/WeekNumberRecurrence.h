#pragma once

#include <chrono>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrencePeriodSet.h"
#include "Platform/Calendar/RecurrenceRule.h"
#include "Platform/Calendar/RecurrenceWallClock.h"

namespace brimlet {

// The instances of a yearly rule with BYWEEKNO, on the start's wall clock:
// in each year DTSTART's year + k·INTERVAL, the days of that calendar year in
// the weeks BYWEEKNO names (RecurrenceParts::daysInNamedWeeks: weeks begin on
// WKST and are numbered as ISO 8601 numbers them, within the year they give
// four days or more to), on the weekdays of BYDAY (DTSTART's otherwise) and
// in a month of BYMONTH, each at every hour, minute and second of BYHOUR,
// BYMINUTE and BYSECOND (DTSTART's otherwise; midnight over a date), less
// the positions of the year's set that BYSETPOS leaves out; from DTSTART
// on, up to UNTIL and COUNT. Every year and every position looked at is a
// step of the walk's budget, and a walk refused one ends there. The period
// walk (PeriodRecurrence) reads BYWEEKNO the same way.
class WeekNumberRecurrence {
public:
    // Whether the rule is one this walks: yearly, with BYWEEKNO and no
    // BYYEARDAY or BYMONTHDAY.
    static bool expands(const RecurrenceRule& rule, const icaltimetype& start);

    // No instance whose wall clock is past `horizon` (a moment; wall clocks
    // lie within a day of it either way) is looked for.
    WeekNumberRecurrence(const RecurrenceRule& rule, const icaltimetype& start, std::chrono::sys_seconds horizon,
                         RecurrenceBudget& budget);

    // Goes on from the year whose instances can reach the wall-clock time
    // `time` (in the start's form) when that lies ahead. Only for a rule
    // without COUNT, which counts from DTSTART.
    void skipTo(const icaltimetype& time);

    // The next instance in the start's form; a null time after the last.
    icaltimetype next();

private:
    using WallClock = RecurrenceWallClock::WallClock;

    void loadYear();
    icaltimetype finish();

    RecurrenceRule rule_;
    RecurrenceBudget* budget_;
    RecurrenceWallClock clock_;
    WallClock first_{};
    WallClock horizon_{};
    int startYear_ = 1;
    std::int64_t interval_ = 1;
    unsigned weekStart_ = 1;  // 0 Sunday to 6 Saturday
    std::vector<int> weekNumbers_, weekdays_, months_;
    RecurrencePeriodSet set_;
    std::int64_t count_ = 0;
    std::int64_t given_ = 0;
    std::int64_t year_ = 1;
    bool ended_ = false;
};

}  // namespace brimlet
