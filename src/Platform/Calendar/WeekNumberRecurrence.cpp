/*
 * Walks a yearly rule with BYWEEKNO and without BYYEARDAY or BYMONTHDAY, one year at a time. For
 * each year it collects the days of the named weeks that pass the weekday and month parts, and
 * loads them into set_, which yields their wall clocks in order and applies BYSETPOS. Then the
 * year steps by INTERVAL. next drives the walk, taking one budget step per loop, and ends at the
 * horizon, year 9999, COUNT or UNTIL.
 */
#include "Platform/Calendar/WeekNumberRecurrence.h"

#include <algorithm>
#include <utility>

#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {
namespace {

using namespace std::chrono;

}  // namespace

bool WeekNumberRecurrence::expands(const RecurrenceRule& rule, const icaltimetype& start) {
    if (rule.frequency != RecurrenceRule::Frequency::yearly || rule.weekNumbers.empty() ||
        !rule.yearDays.empty() || !rule.monthDays.empty())
        return false;
    return RecurrenceWallClock::of(start).has_value();
}

WeekNumberRecurrence::WeekNumberRecurrence(const RecurrenceRule& rule, const icaltimetype& start,
                                           sys_seconds horizon, RecurrenceBudget& budget)
    : rule_(rule), budget_(&budget), clock_(rule, start), horizon_(RecurrenceWallClock::horizonOf(horizon)), startYear_(start.year),
      interval_(rule.interval), set_(rule, start), count_(rule.count), year_(start.year) {
    auto first = RecurrenceWallClock::of(start);
    first_ = first.value_or(WallClock{});
    weekStart_ = static_cast<unsigned>(rule.weekStart);
    weekNumbers_ = rule.weekNumbers;
    weekdays_ = RecurrenceParts::weekdays(rule);
    // Without BYDAY, the start's own weekday is used: a Tuesday start gives only the Tuesdays of
    // the named weeks.
    if (weekdays_.empty() && first) weekdays_.push_back(static_cast<int>(weekday(floor<days>(*first)).c_encoding()));
    months_ = rule.months;
    // The walk ends at once when the start names no wall clock, there are no week numbers, or set_
    // has no times of day.
    ended_ = !first || weekNumbers_.empty() || set_.times().empty();
}

void WeekNumberRecurrence::skipTo(const icaltimetype& time) {
    // A year's instances lie within its calendar year.
    int year = time.year;
    if (year <= year_) return;
    // Rounds the target down onto the INTERVAL grid from the start year. Start 2020 with
    // INTERVAL=3 and a target of 2027 gives 2026. The early return means the walk never moves
    // back.
    year_ = startYear_ + (year - startYear_) / interval_ * interval_;
    set_.unload();
}

// The year's days: those in the named weeks on the rule's weekdays and in
// its months, and the positions of its set that BYSETPOS keeps.
void WeekNumberRecurrence::loadYear() {
    std::vector<sys_days> named;
    for (sys_days day : RecurrenceParts::daysInNamedWeeks(weekNumbers_, year_, static_cast<int>(weekStart_))) {
        year_month_day date{day};
        if (RecurrenceParts::admits(weekdays_, static_cast<int>(weekday(day).c_encoding())) &&
            RecurrenceParts::admits(months_, static_cast<int>(unsigned(date.month()))))
            named.push_back(day);
    }
    set_.load(std::move(named), rule_);
}

icaltimetype WeekNumberRecurrence::finish() {
    ended_ = true;
    return icaltime_null_time();
}

icaltimetype WeekNumberRecurrence::next() {
    while (!ended_) {
        if (!budget_->take()) return finish();
        if (!set_.isLoaded()) {
            // Every instance of a year lies at or after its January 1, so a year starting past the
            // horizon ends the walk.
            if (year_ > 9999 || WallClock(sys_days(std::chrono::year(static_cast<int>(year_)) / January / 1)) > horizon_)
                return finish();
            loadYear();
        }
        if (set_.isWalked()) {
            // The year's set is used up; move INTERVAL years on and load again.
            year_ += interval_;
            set_.unload();
            continue;
        }
        WallClock wall = set_.next();
        // Days before DTSTART are skipped without counting toward COUNT.
        if (wall < first_) continue;
        // COUNT is checked before an instance is given, so exactly count_ instances come out.
        if (wall > horizon_ || (count_ > 0 && given_ == count_)) return finish();
        auto instance = clock_.instanceAt(wall);
        if (!instance || clock_.isPastUntil(wall, *instance)) return finish();
        ++given_;
        return *instance;
    }
    return icaltime_null_time();
}

}  // namespace brimlet
