#include "Platform/Calendar/WeekNumberRecurrence.h"

#include <algorithm>

#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {
namespace {

using namespace std::chrono;

// The first day of week 1 of a year: the day on WKST at or before 4 January,
// so that the week holds four days or more of the year.
sys_days firstWeekOf(int year, unsigned weekStart) {
    sys_days fourth{std::chrono::year(year) / January / 4};
    return fourth - days((weekday(fourth).c_encoding() + 7 - weekStart) % 7);
}

bool isAbsent(const short* part) {
    return part[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

}  // namespace

bool WeekNumberRecurrence::expands(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (rule.freq != ICAL_YEARLY_RECURRENCE || (rule.rscale && *rule.rscale) || isAbsent(rule.by_week_no) ||
        !isAbsent(rule.by_year_day) || !isAbsent(rule.by_month_day))
        return false;
    if (start.is_date && (!isAbsent(rule.by_hour) || !isAbsent(rule.by_minute) || !isAbsent(rule.by_second)))
        return false;
    if (RecurrenceParts::hasNumberedDays(rule)) return false;
    return RecurrenceWallClock::of(start).has_value();
}

WeekNumberRecurrence::WeekNumberRecurrence(const icalrecurrencetype& rule, const icaltimetype& start,
                                           sys_seconds horizon, RecurrenceBudget& budget)
    : rule_(rule), budget_(&budget), clock_(rule, start), horizon_(RecurrenceWallClock::horizonOf(horizon)), startYear_(start.year),
      interval_(std::max<int>(rule.interval, 1)), count_(rule.count), year_(start.year) {
    auto first = RecurrenceWallClock::of(start);
    first_ = first.value_or(WallClock{});
    if (rule.week_start != ICAL_NO_WEEKDAY) weekStart_ = static_cast<unsigned>(rule.week_start) - 1;
    for (int week : RecurrenceParts::values(rule.by_week_no, ICAL_BY_WEEKNO_SIZE))
        if (week != 0 && week >= -53 && week <= 53) weekNumbers_.push_back(week);
    weekdays_ = RecurrenceParts::weekdays(rule);
    if (weekdays_.empty() && first) weekdays_.push_back(static_cast<int>(weekday(floor<days>(*first)).c_encoding()));
    months_ = RecurrenceParts::values(rule.by_month, ICAL_BY_MONTH_SIZE);
    if (!start.is_date) {
        for (int hour : RecurrenceParts::valuesOr(rule.by_hour, ICAL_BY_HOUR_SIZE, 0, 23, start.hour))
            for (int minute : RecurrenceParts::valuesOr(rule.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59, start.minute))
                for (int second : RecurrenceParts::valuesOr(rule.by_second, ICAL_BY_SECOND_SIZE, 0, 59, start.second))
                    times_.push_back(hour * 3600 + minute * 60 + second);
    } else {
        times_.push_back(0);
    }
    ended_ = clock_.hasUnreadableUntil() || !first || weekNumbers_.empty() || times_.empty();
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
    sys_days firstWeek = firstWeekOf(year_, weekStart_);
    auto weeks = static_cast<int>((firstWeekOf(year_ + 1, weekStart_) - firstWeek).count() / 7);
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
            if (year_ > 9999 || WallClock(firstWeekOf(year_, weekStart_)) > horizon_) return finish();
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
