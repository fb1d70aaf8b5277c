#include "Platform/Calendar/SubDailyRecurrence.h"

#include <algorithm>
#include <numeric>

#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {
namespace {

// The seconds into a period at which its instances lie: every minute of
// BYMINUTE with every second of BYSECOND for an hourly rule, every second of
// BYSECOND for a minutely one (the start's own where a part is absent), and
// the period itself for a secondly one; then only the positions of BYSETPOS.
std::vector<int> offsetsInPeriod(const RecurrenceRule& rule, const icaltimetype& start) {
    using F = RecurrenceRule::Frequency;
    std::vector<int> seconds = RecurrenceParts::valuesOr(rule.seconds, 0, 59, start.second);
    std::vector<int> minutes{0}, offsets;
    if (rule.frequency == F::secondly) seconds = {0};
    if (rule.frequency == F::hourly) minutes = RecurrenceParts::valuesOr(rule.minutes, 0, 59, start.minute);
    for (int minute : minutes)
        for (int second : seconds) offsets.push_back(minute * 60 + second);
    std::sort(offsets.begin(), offsets.end());
    auto positions = RecurrenceParts::setPositions(rule, offsets.size());
    if (!positions) return offsets;
    std::vector<int> chosen;
    for (std::size_t index : *positions) chosen.push_back(offsets[index]);
    return chosen;
}

std::int64_t secondsPerUnit(RecurrenceRule::Frequency frequency) {
    switch (frequency) {
    case RecurrenceRule::Frequency::hourly: return 3600;
    case RecurrenceRule::Frequency::minutely: return 60;
    default: return 1;
    }
}

}  // namespace

bool SubDailyRecurrence::expands(const RecurrenceRule& rule, const icaltimetype& start) {
    if (!rule.isFinerThanDaily()) return false;
    return CivilDateTime{start.year, start.month, start.day, start.hour, start.minute, start.second}.isValid();
}

SubDailyRecurrence::SubDailyRecurrence(const RecurrenceRule& rule, const icaltimetype& start,
                                       std::chrono::sys_seconds horizon, RecurrenceBudget& budget)
    : budget_(&budget), clock_(rule, start), offsets_(offsetsInPeriod(rule, start)), count_(rule.count) {
    using namespace std::chrono;
    auto first = RecurrenceWallClock::of(start);
    first_ = first.value_or(WallClock{});
    using F = RecurrenceRule::Frequency;
    std::int64_t unit = secondsPerUnit(rule.frequency);
    origin_ = WallClock(seconds(RecurrenceParts::floorDivide(first_.time_since_epoch().count(), unit) * unit));
    step_ = unit * rule.interval;
    horizon_ = RecurrenceWallClock::horizonOf(horizon);
    months_ = rule.months;
    yearDays_ = rule.yearDays;
    monthDays_ = rule.monthDays;
    weekdays_ = RecurrenceParts::weekdays(rule);
    hours_ = rule.hours;
    if (rule.frequency != F::hourly) minutes_ = rule.minutes;
    if (rule.frequency == F::secondly) seconds_ = rule.seconds;
    // A time part that names no time the clock has (a second of 60) leaves
    // no instance: the walk would otherwise step to the horizon a second at
    // a time.
    auto keepsNothing = [](const std::vector<int>& part, int high) {
        return !part.empty() && std::none_of(part.begin(), part.end(), [high](int v) { return v >= 0 && v <= high; });
    };
    ended_ = offsets_.empty() || !first || keepsNothing(hours_, 23) ||
             keepsNothing(minutes_, 59) || keepsNothing(seconds_, 59);
    if (!ended_) findTimesOfDay();
}

// The period k lies at origin + k·step on the wall clock, so its time of day
// is origin + k·step modulo a day: it repeats every day / gcd(step, day)
// periods, and within that cycle each time of day in origin's class modulo
// the gcd comes once. A rule none of whose times of day its time parts admit
// (an even second for BYSECOND=1) has no instance at all.
void SubDailyRecurrence::findTimesOfDay() {
    if (hours_.empty() && minutes_.empty() && seconds_.empty()) return;
    constexpr std::int64_t day = 86400;
    std::int64_t stride = step_ % day;
    cycle_ = day / std::gcd(stride, day);
    std::int64_t time = ((origin_.time_since_epoch().count() % day) + day) % day;
    for (std::int64_t phase = 0; phase < cycle_; ++phase, time = (time + stride) % day) {
        int hour = static_cast<int>(time / 3600), minute = static_cast<int>(time / 60 % 60);
        int second = static_cast<int>(time % 60);
        if (RecurrenceParts::admits(hours_, hour) && RecurrenceParts::admits(minutes_, minute) &&
            RecurrenceParts::admits(seconds_, second))
            admittedPhases_.push_back(phase);
    }
    if (admittedPhases_.empty()) ended_ = true;
}

// Moves to the first period from the current one on whose time of day the
// time parts admit.
void SubDailyRecurrence::alignToTimeOfDay() {
    if (admittedPhases_.empty()) return;
    std::int64_t phase = period_ % cycle_;
    auto next = std::lower_bound(admittedPhases_.begin(), admittedPhases_.end(), phase);
    period_ += next != admittedPhases_.end() ? *next - phase : cycle_ - phase + admittedPhases_.front();
}

void SubDailyRecurrence::skipTo(const icaltimetype& time) {
    auto wall = RecurrenceWallClock::of(time);
    if (!wall || *wall <= origin_) return;
    std::int64_t period = (*wall - origin_).count() / step_;
    if (period <= period_) return;
    period_ = period;
    current_.reset();
}

// Which limiting part, coarsest first, a period fails.
SubDailyRecurrence::Miss SubDailyRecurrence::missOf(WallClock period) const {
    using namespace std::chrono;
    auto day = floor<days>(period);
    year_month_day date{day};
    int yearLength = date.year().is_leap() ? 366 : 365;
    int yearDay = static_cast<int>((day - sys_days(date.year() / January / 1)).count()) + 1;
    int monthDay = static_cast<int>(unsigned(date.day()));
    int monthLength = static_cast<int>(unsigned((date.year() / date.month() / last).day()));
    if (!RecurrenceParts::admits(months_, static_cast<int>(unsigned(date.month())))) return Miss::month;
    if (!RecurrenceParts::admits(yearDays_, yearDay, yearDay - yearLength - 1) ||
        !RecurrenceParts::admits(monthDays_, monthDay, monthDay - monthLength - 1) ||
        !RecurrenceParts::admits(weekdays_, static_cast<int>(weekday(day).c_encoding())))
        return Miss::day;
    hh_mm_ss time(period - day);
    if (!RecurrenceParts::admits(hours_, static_cast<int>(time.hours().count()))) return Miss::hour;
    if (!RecurrenceParts::admits(minutes_, static_cast<int>(time.minutes().count()))) return Miss::minute;
    if (!RecurrenceParts::admits(seconds_, static_cast<int>(time.seconds().count()))) return Miss::second;
    return Miss::none;
}

// Moves to the first period past the month, day, hour, minute or second that
// `period` failed on.
void SubDailyRecurrence::advancePast(WallClock period, Miss miss) {
    using namespace std::chrono;
    WallClock next = period + seconds(1);
    if (miss == Miss::month) {
        year_month_day date{floor<days>(period)};
        next = sys_days((date.year() / date.month() / 1) + months(1));
    } else if (miss == Miss::day) next = floor<days>(period) + days(1);
    else if (miss == Miss::hour) next = floor<hours>(period) + hours(1);
    else if (miss == Miss::minute) next = floor<minutes>(period) + minutes(1);
    std::int64_t ahead = (next - origin_).count();
    period_ = std::max(period_ + 1, (ahead + step_ - 1) / step_);
}

icaltimetype SubDailyRecurrence::finish() {
    ended_ = true;
    return icaltime_null_time();
}

icaltimetype SubDailyRecurrence::next() {
    using std::chrono::seconds;
    while (!ended_) {
        if (!budget_->take()) return finish();
        if (!current_) {
            alignToTimeOfDay();
            WallClock period = origin_ + seconds(period_ * step_);
            if (period > horizon_) return finish();
            if (Miss miss = missOf(period); miss != Miss::none) {
                advancePast(period, miss);
                continue;
            }
            current_ = period;
            offset_ = 0;
        }
        if (offset_ == offsets_.size()) {
            current_.reset();
            ++period_;
            continue;
        }
        WallClock wall = *current_ + seconds(offsets_[offset_++]);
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
