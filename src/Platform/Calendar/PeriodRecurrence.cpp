#include "Platform/Calendar/PeriodRecurrence.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {
namespace {

using namespace std::chrono;
using Frequency = RecurrenceRule::Frequency;

int weekdayOf(sys_days day) {
    return static_cast<int>(weekday(day).c_encoding());
}

// What the day parts ask of a day.
struct DayFacts {
    int month;
    int monthDay;
    int monthLength;
    int yearDay;
    int yearLength;
    int weekday;
};

DayFacts factsOf(sys_days day) {
    year_month_day date{day};
    int yearDay = static_cast<int>((day - sys_days(date.year() / January / 1)).count()) + 1;
    return DayFacts{static_cast<int>(unsigned(date.month())),
                    static_cast<int>(unsigned(date.day())),
                    static_cast<int>(unsigned((date.year() / date.month() / last).day())),
                    yearDay,
                    date.year().is_leap() ? 366 : 365,
                    weekdayOf(day)};
}

// Whether a day of BYDAY is the day: its weekday, and for a numbered one
// its place among those weekdays of the month or year.
bool isNamedDay(const RecurrenceRule::Day& named, const DayFacts& facts, bool withinMonth) {
    if (named.weekday != facts.weekday) return false;
    if (named.ordinal == 0) return true;
    int at = withinMonth ? facts.monthDay : facts.yearDay;
    int length = withinMonth ? facts.monthLength : facts.yearLength;
    return named.ordinal > 0 ? (at - 1) / 7 + 1 == named.ordinal : (length - at) / 7 + 1 == -named.ordinal;
}

// The most days BYDAY can name in one period: a weekday once a week, up to
// five times a month and 53 times a year; a numbered day once in its month
// or year.
std::size_t mostNamedDays(const RecurrenceRule& rule, std::size_t months) {
    std::size_t named = 0;
    for (const auto& day : rule.days) {
        switch (rule.frequency) {
        case Frequency::yearly:
            if (rule.months.empty()) named += day.ordinal != 0 ? 1 : 53;
            else named += (day.ordinal != 0 ? 1 : 5) * months;
            break;
        case Frequency::monthly: named += day.ordinal != 0 ? 1 : 5; break;
        default: named += 1; break;
        }
    }
    return named;
}

}  // namespace

bool PeriodRecurrence::expands(const RecurrenceRule& rule, const icaltimetype& start) {
    if (rule.isFinerThanDaily()) return false;
    return RecurrenceWallClock::of(start).has_value();
}

PeriodRecurrence::PeriodRecurrence(const RecurrenceRule& rule, const icaltimetype& start, sys_seconds horizon,
                                   RecurrenceBudget& budget)
    : rule_(rule), budget_(&budget), clock_(rule, start), horizon_(RecurrenceWallClock::horizonOf(horizon)),
      set_(rule, start) {
    auto first = RecurrenceWallClock::of(start);
    first_ = first.value_or(WallClock{});
    startDay_ = floor<days>(first_);
    std::int64_t weekFirst = (startDay_ - days((weekdayOf(startDay_) + 7 - rule.weekStart) % 7)).time_since_epoch().count();
    weekOffset_ = weekFirst - RecurrenceParts::floorDivide(weekFirst, 7) * 7;
    origin_ = unitOf(startDay_);
    lastUnit_ = unitOf(floor<days>(*CivilDateTime{9999, 12, 31, 0, 0, 0}.asUTC()));
    ended_ = !first || set_.times().empty() || mostInstancesInAPeriod() == 0;
}

// The unit of the period that holds a day: the day, the week, the month or
// the year, counted so that DTSTART + k·INTERVAL periods is unit + k·INTERVAL.
std::int64_t PeriodRecurrence::unitOf(sys_days day) const {
    year_month_day date{day};
    switch (rule_.frequency) {
    case Frequency::weekly: return RecurrenceParts::floorDivide(day.time_since_epoch().count() - weekOffset_, 7);
    case Frequency::monthly: return static_cast<int>(date.year()) * 12LL + unsigned(date.month()) - 1;
    case Frequency::yearly: return static_cast<int>(date.year());
    default: return day.time_since_epoch().count();
    }
}

sys_days PeriodRecurrence::firstDayOf(std::int64_t unit) const {
    switch (rule_.frequency) {
    case Frequency::weekly: return sys_days(days(unit * 7 + weekOffset_));
    case Frequency::monthly:
        return sys_days(std::chrono::year(static_cast<int>(RecurrenceParts::floorDivide(unit, 12))) /
                        month(static_cast<unsigned>(unit - RecurrenceParts::floorDivide(unit, 12) * 12 + 1)) / 1);
    case Frequency::yearly: return sys_days(std::chrono::year(static_cast<int>(unit)) / January / 1);
    default: return sys_days(days(unit));
    }
}

// At least as many instances as any period's set holds (before BYSETPOS),
// from what each day part can name at most; then as many as the BYSETPOS
// positions can reach, so that a rule whose positions all lie past its
// sets' sizes (the fortieth-to-last Monday of a month) has none.
std::size_t PeriodRecurrence::mostInstancesInAPeriod() const {
    std::size_t months = rule_.months.empty() ? 12 : rule_.months.size();
    std::size_t most = 1;
    switch (rule_.frequency) {
    case Frequency::weekly: most = 7; break;
    case Frequency::monthly: most = 31; break;
    case Frequency::yearly: most = std::min<std::size_t>(366, 31 * months); break;
    default: most = 1; break;
    }
    auto bound = [&](std::size_t named) { most = std::min(most, named); };
    bool noDayPart = rule_.monthDays.empty() && rule_.yearDays.empty() && rule_.days.empty() &&
                     rule_.weekNumbers.empty();
    if (noDayPart && rule_.frequency != Frequency::yearly) bound(1);
    if (noDayPart && rule_.frequency == Frequency::yearly) bound(rule_.months.empty() ? 1 : months);
    bool yearly = rule_.frequency == Frequency::yearly;
    if (!rule_.monthDays.empty()) bound(rule_.monthDays.size() * (yearly ? months : 1));
    if (!rule_.yearDays.empty()) bound(rule_.yearDays.size());
    // For each number, a week's seven days and up to three of a week of
    // that number in one year beside it (the last week of the year before,
    // or week 1 of the next); one day of each on the start's weekday.
    if (!rule_.weekNumbers.empty()) bound(rule_.weekNumbers.size() * (onlyWeekNumbers() ? 2 : 10));
    if (!rule_.days.empty()) bound(mostNamedDays(rule_, months));
    if (RecurrenceParts::namesNoDay(rule_)) most = 0;
    std::size_t instances = most * set_.times().size();
    if (rule_.setPositions.empty()) return instances;
    std::size_t reached = 0;
    for (int position : rule_.setPositions)
        if (static_cast<std::size_t>(std::abs(position)) <= instances) ++reached;
    return std::min(instances, reached);
}

// BYWEEKNO names no day of its weeks: the start's weekday, as RFC 5545 takes
// from DTSTART what a rule leaves open.
bool PeriodRecurrence::onlyWeekNumbers() const {
    return !rule_.weekNumbers.empty() && rule_.days.empty() && rule_.monthDays.empty() && rule_.yearDays.empty();
}

bool PeriodRecurrence::dayPartsAdmit(sys_days day, bool withinMonth) const {
    DayFacts facts = factsOf(day);
    if (!RecurrenceParts::admits(rule_.months, facts.month)) return false;
    bool noDayPart = rule_.monthDays.empty() && rule_.yearDays.empty() && rule_.days.empty() &&
                     rule_.weekNumbers.empty();
    year_month_day start{startDay_};
    if (noDayPart) {
        if (rule_.frequency == Frequency::weekly && facts.weekday != weekdayOf(startDay_)) return false;
        bool coarse = rule_.frequency == Frequency::monthly || rule_.frequency == Frequency::yearly;
        if (coarse && facts.monthDay != static_cast<int>(unsigned(start.day()))) return false;
        if (rule_.frequency == Frequency::yearly && rule_.months.empty() &&
            facts.month != static_cast<int>(unsigned(start.month())))
            return false;
    }
    if (!RecurrenceParts::admits(rule_.yearDays, facts.yearDay, facts.yearDay - facts.yearLength - 1) ||
        !RecurrenceParts::admits(rule_.monthDays, facts.monthDay, facts.monthDay - facts.monthLength - 1))
        return false;
    if (!rule_.weekNumbers.empty() && !RecurrenceParts::isInNamedWeek(rule_.weekNumbers, day, rule_.weekStart)) return false;
    if (onlyWeekNumbers() && facts.weekday != weekdayOf(startDay_)) return false;
    if (rule_.days.empty()) return true;
    return std::any_of(rule_.days.begin(), rule_.days.end(),
                       [&](const RecurrenceRule::Day& named) { return isNamedDay(named, facts, withinMonth); });
}

// The period's days, and the positions of its set that BYSETPOS keeps.
void PeriodRecurrence::loadPeriod(std::int64_t unit) {
    bool withinMonth = rule_.frequency == Frequency::monthly || !rule_.months.empty();
    std::vector<sys_days> admitted;
    for (sys_days day = firstDayOf(unit), end = firstDayOf(unit + 1); day < end; day += days(1)) {
        year_month_day date{day};
        if (rule_.frequency == Frequency::yearly &&
            !RecurrenceParts::admits(rule_.months, static_cast<int>(unsigned(date.month())))) {
            day = sys_days(date.year() / date.month() / last);
            continue;
        }
        if (dayPartsAdmit(day, withinMonth)) admitted.push_back(day);
    }
    set_.load(std::move(admitted), rule_);
}

void PeriodRecurrence::skipTo(const icaltimetype& time) {
    auto wall = RecurrenceWallClock::of(time);
    if (!wall) return;
    std::int64_t ahead = unitOf(floor<days>(*wall)) - origin_;
    std::int64_t period = RecurrenceParts::floorDivide(ahead, rule_.interval);
    if (period <= period_) return;
    period_ = period;
    set_.unload();
}

// The period after the one of `unit`: the next one, or for a daily rule in
// a month BYMONTH leaves out, the first in a month it names.
std::int64_t PeriodRecurrence::nextPeriodAfter(std::int64_t unit) const {
    std::int64_t next = period_ + 1;
    if (rule_.frequency != Frequency::daily || rule_.months.empty()) return next;
    year_month_day date{firstDayOf(unit)};
    if (RecurrenceParts::admits(rule_.months, static_cast<int>(unsigned(date.month())))) return next;
    auto month = date.year() / date.month() / 1;
    do month += months(1);
    while (!RecurrenceParts::admits(rule_.months, static_cast<int>(unsigned(month.month()))));
    std::int64_t ahead = unitOf(sys_days(month)) - origin_;
    return std::max(next, (ahead + rule_.interval - 1) / rule_.interval);
}

icaltimetype PeriodRecurrence::finish() {
    ended_ = true;
    return icaltime_null_time();
}

icaltimetype PeriodRecurrence::next() {
    while (!ended_) {
        if (!budget_->take()) return finish();
        if (!set_.isLoaded()) {
            std::int64_t unit = origin_ + period_ * rule_.interval;
            if (unit > lastUnit_ || WallClock(firstDayOf(unit)) > horizon_) return finish();
            loadPeriod(unit);
        }
        if (set_.isWalked()) {
            period_ = nextPeriodAfter(origin_ + period_ * rule_.interval);
            set_.unload();
            continue;
        }
        WallClock wall = set_.next();
        if (wall < first_) continue;
        if (wall > horizon_ || (rule_.count > 0 && given_ == rule_.count)) return finish();
        auto instance = clock_.instanceAt(wall);
        if (!instance || clock_.isPastUntil(wall, *instance)) return finish();
        ++given_;
        return *instance;
    }
    return icaltime_null_time();
}

}  // namespace brimlet
