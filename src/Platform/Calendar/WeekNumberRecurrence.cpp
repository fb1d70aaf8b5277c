#include "Platform/Calendar/WeekNumberRecurrence.h"

#include <algorithm>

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
      interval_(rule.interval), count_(rule.count), year_(start.year) {
    auto first = RecurrenceWallClock::of(start);
    first_ = first.value_or(WallClock{});
    weekStart_ = static_cast<unsigned>(rule.weekStart);
    weekNumbers_ = rule.weekNumbers;
    weekdays_ = RecurrenceParts::weekdays(rule);
    if (weekdays_.empty() && first) weekdays_.push_back(static_cast<int>(weekday(floor<days>(*first)).c_encoding()));
    months_ = rule.months;
    if (!start.is_date) {
        for (int hour : RecurrenceParts::valuesOr(rule.hours, 0, 23, start.hour))
            for (int minute : RecurrenceParts::valuesOr(rule.minutes, 0, 59, start.minute))
                for (int second : RecurrenceParts::valuesOr(rule.seconds, 0, 59, start.second))
                    times_.push_back(hour * 3600 + minute * 60 + second);
    } else {
        times_.push_back(0);
    }
    ended_ = !first || weekNumbers_.empty() || times_.empty();
}

void WeekNumberRecurrence::skipTo(const icaltimetype& time) {
    // A year's instances lie within a week of its own calendar year, so the
    // year before `time`'s holds the earliest that can reach it.
    int year = time.year - 1;
    if (year <= year_) return;
    year_ = startYear_ + (year - startYear_) / interval_ * interval_;
    loaded_ = false;
}

// The year's days: those of the named weeks on the rule's weekdays and in
// its months, and the positions of its set that BYSETPOS keeps.
void WeekNumberRecurrence::loadYear() {
    sys_days firstWeek = RecurrenceParts::firstWeekOf(year_, static_cast<int>(weekStart_));
    auto weeks = static_cast<int>((RecurrenceParts::firstWeekOf(year_ + 1, static_cast<int>(weekStart_)) - firstWeek).count() / 7);
    days_.clear();
    for (int number : weekNumbers_) {
        int week = number > 0 ? number : weeks + number + 1;
        if (week < 1 || week > weeks) continue;
        for (int offset = 0; offset < 7; ++offset) {
            sys_days day = firstWeek + days(7 * (week - 1) + offset);
            year_month_day date{day};
            if (RecurrenceParts::admits(weekdays_, static_cast<int>(weekday(day).c_encoding())) &&
                RecurrenceParts::admits(months_, static_cast<int>(unsigned(date.month()))))
                days_.push_back(day);
        }
    }
    std::sort(days_.begin(), days_.end());
    days_.erase(std::unique(days_.begin(), days_.end()), days_.end());
    chosen_ = RecurrenceParts::setPositions(rule_, days_.size() * times_.size());
    cursor_ = 0;
    loaded_ = true;
}

// The wall clock at a position of the year's set, ordered by day, then time.
WeekNumberRecurrence::WallClock WeekNumberRecurrence::wallAt(std::size_t position) const {
    std::size_t index = chosen_ ? (*chosen_)[position] : position;
    return WallClock(days_[index / times_.size()]) + seconds(times_[index % times_.size()]);
}

icaltimetype WeekNumberRecurrence::finish() {
    ended_ = true;
    return icaltime_null_time();
}

icaltimetype WeekNumberRecurrence::next() {
    while (!ended_) {
        if (!budget_->take()) return finish();
        if (!loaded_) {
            if (year_ > 9999 || WallClock(RecurrenceParts::firstWeekOf(year_, static_cast<int>(weekStart_))) > horizon_) return finish();
            loadYear();
        }
        std::size_t size = chosen_ ? chosen_->size() : days_.size() * times_.size();
        if (cursor_ == size) {
            year_ += interval_;
            loaded_ = false;
            continue;
        }
        WallClock wall = wallAt(cursor_++);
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
