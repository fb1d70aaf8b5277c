#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrencePeriodSet.h"
#include "Platform/Calendar/RecurrenceRule.h"
#include "Platform/Calendar/RecurrenceWallClock.h"

namespace brimlet {

// The instances of a daily, weekly, monthly or yearly rule, expanded on the
// start's wall clock (a date's is its midnight) as RFC 5545 3.3.10 expands
// them: in each period DTSTART's day, week (beginning on WKST), month or
// year + k·INTERVAL, the days the BY parts name (BYMONTH, BYWEEKNO as
// RecurrenceParts::daysInNamedWeeks reads it, BYYEARDAY, BYMONTHDAY and
// BYDAY, a numbered BYDAY day counted within the month in a monthly rule or
// a yearly one with BYMONTH, within the year otherwise; DTSTART's day of the
// month, or weekday in a weekly rule or beside BYWEEKNO alone, where no
// other day part is given), each at every hour, minute and second of BYHOUR,
// BYMINUTE and BYSECOND (DTSTART's otherwise; midnight over a date), less
// the positions of the period's set that BYSETPOS leaves out; days a month
// lacks (the 31st of April) are none; from DTSTART on, up to UNTIL and
// COUNT, in the years 1 to 9999. Every period and every position looked at is
// a step of the walk's budget, and a walk refused one ends there. A rule
// whose BYSETPOS names only positions past the most days and times its
// periods can hold ends before any step.
class PeriodRecurrence {
public:
    // Whether the rule is one this walks: daily or coarser, from a start
    // that names a day and time.
    static bool expands(const RecurrenceRule& rule, const icaltimetype& start);

    // No instance whose wall clock is past `horizon` (a moment; wall clocks
    // lie within a day of it either way) is looked for.
    PeriodRecurrence(const RecurrenceRule& rule, const icaltimetype& start, std::chrono::sys_seconds horizon,
                     RecurrenceBudget& budget);

    // Goes on from the period that holds the wall-clock time `time` (in the
    // start's form) when that lies ahead. Only for a rule without COUNT,
    // which counts from DTSTART.
    void skipTo(const icaltimetype& time);

    // The next instance in the start's form; a null time after the last.
    icaltimetype next();

private:
    using WallClock = RecurrenceWallClock::WallClock;

    std::int64_t unitOf(std::chrono::sys_days day) const;
    std::chrono::sys_days firstDayOf(std::int64_t unit) const;
    std::size_t mostInstancesInAPeriod() const;
    std::int64_t nextPeriodAfter(std::int64_t unit) const;
    void loadPeriod(std::int64_t unit);
    bool onlyWeekNumbers() const;
    bool dayPartsAdmit(std::chrono::sys_days day, bool withinMonth) const;
    icaltimetype finish();

    RecurrenceRule rule_;
    RecurrenceBudget* budget_;
    RecurrenceWallClock clock_;
    WallClock first_{};
    WallClock horizon_{};
    std::chrono::sys_days startDay_{};
    std::int64_t weekOffset_ = 0;  // the first day of a week, modulo 7
    std::int64_t origin_ = 0;      // the unit (day, week, month or year) of DTSTART's period
    std::int64_t lastUnit_ = 0;    // the unit of the calendar's last day
    std::int64_t period_ = 0;      // the periods from there: the k of DTSTART + k·INTERVAL
    RecurrencePeriodSet set_;
    std::int64_t given_ = 0;
    bool ended_ = false;
};

}  // namespace brimlet
