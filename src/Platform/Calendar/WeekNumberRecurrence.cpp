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
    if (start.is_date && (!rule.hours.empty() || !rule.minutes.empty() || !rule.seconds.empty())) return false;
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
    if (weekdays_.empty() && first) weekdays_.push_back(static_cast<int>(weekday(floor<days>(*first)).c_encoding()));
    months_ = rule.months;
    ended_ = !first || weekNumbers_.empty() || set_.times().empty();
}

void WeekNumberRecurrence::skipTo(const icaltimetype& time) {
    // A year's instances lie within a week of its own calendar year, so the
    // year before `time`'s holds the earliest that can reach it.
    int year = time.year - 1;
    if (year <= year_) return;
    year_ = startYear_ + (year - startYear_) / interval_ * interval_;
    set_.unload();
}

// The year's days: those of the named weeks on the rule's weekdays and in
// its months, and the positions of its set that BYSETPOS keeps.
void WeekNumberRecurrence::loadYear() {
    sys_days firstWeek = RecurrenceParts::firstWeekOf(year_, static_cast<int>(weekStart_));
    auto weeks = static_cast<int>((RecurrenceParts::firstWeekOf(year_ + 1, static_cast<int>(weekStart_)) - firstWeek).count() / 7);
    std::vector<sys_days> named;
    for (int number : weekNumbers_) {
        int week = number > 0 ? number : weeks + number + 1;
        if (week < 1 || week > weeks) continue;
        for (int offset = 0; offset < 7; ++offset) {
            sys_days day = firstWeek + days(7 * (week - 1) + offset);
            year_month_day date{day};
            if (RecurrenceParts::admits(weekdays_, static_cast<int>(weekday(day).c_encoding())) &&
                RecurrenceParts::admits(months_, static_cast<int>(unsigned(date.month()))))
                named.push_back(day);
        }
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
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
            if (year_ > 9999 || WallClock(RecurrenceParts::firstWeekOf(year_, static_cast<int>(weekStart_))) > horizon_) return finish();
            loadYear();
        }
        if (set_.isWalked()) {
            year_ += interval_;
            set_.unload();
            continue;
        }
        WallClock wall = set_.next();
        if (wall < first_) continue;
        if (wall > horizon_ || (count_ > 0 && given_ == count_)) return finish();
        auto instance = clock_.instanceAt(wall);
        if (!instance || clock_.isPastUntil(wall, *instance)) return finish();
        ++given_;
        return *instance;
    }
    return icaltime_null_time();
}

}  // namespace brimlet
