#include "Platform/Calendar/SubDailyRecurrence.h"

#include <algorithm>

#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {
namespace {

std::vector<int> partValues(const short* part, std::size_t size) {
    std::vector<int> values;
    for (std::size_t at = 0; at < size && part[at] != ICAL_RECURRENCE_ARRAY_MAX; ++at) values.push_back(part[at]);
    return values;
}

// Whether a limiting part lets a value through: an empty part lets every
// value through; `fromEnd` is the same value counted from the end (-1 the
// last).
bool partAdmits(const std::vector<int>& part, int value, int fromEnd = 0) {
    if (part.empty()) return true;
    return std::find_if(part.begin(), part.end(), [&](int v) { return v == value || (fromEnd && v == fromEnd); }) !=
           part.end();
}

// The seconds into a period at which its instances lie: every minute of
// BYMINUTE with every second of BYSECOND for an hourly rule, every second of
// BYSECOND for a minutely one (the start's own where a part is absent), and
// the period itself for a secondly one; then only the positions of BYSETPOS.
std::vector<int> offsetsInPeriod(const icalrecurrencetype& rule, const icaltimetype& start) {
    std::vector<int> seconds, minutes{0}, offsets;
    for (int second : partValues(rule.by_second, ICAL_BY_SECOND_SIZE))
        if (second >= 0 && second <= 59) seconds.push_back(second);
    if (partValues(rule.by_second, ICAL_BY_SECOND_SIZE).empty()) seconds.push_back(start.second);
    if (rule.freq == ICAL_SECONDLY_RECURRENCE) seconds = {0};
    if (rule.freq == ICAL_HOURLY_RECURRENCE) {
        minutes.clear();
        for (int minute : partValues(rule.by_minute, ICAL_BY_MINUTE_SIZE))
            if (minute >= 0 && minute <= 59) minutes.push_back(minute);
        if (partValues(rule.by_minute, ICAL_BY_MINUTE_SIZE).empty()) minutes.push_back(start.minute);
    }
    for (int minute : minutes)
        for (int second : seconds) offsets.push_back(minute * 60 + second);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    auto positions = partValues(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (positions.empty()) return offsets;
    std::vector<int> chosen;
    auto size = static_cast<int>(offsets.size());
    for (int position : positions) {
        int index = position > 0 ? position - 1 : size + position;
        if (position != 0 && index >= 0 && index < size) chosen.push_back(offsets[static_cast<std::size_t>(index)]);
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

std::int64_t secondsPerUnit(icalrecurrencetype_frequency frequency) {
    switch (frequency) {
    case ICAL_HOURLY_RECURRENCE: return 3600;
    case ICAL_MINUTELY_RECURRENCE: return 60;
    default: return 1;
    }
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

bool SubDailyRecurrence::expands(const icalrecurrencetype& rule, const icaltimetype& start) {
    bool fine = rule.freq == ICAL_HOURLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
                rule.freq == ICAL_SECONDLY_RECURRENCE;
    if (!fine || start.is_date || (rule.rscale && *rule.rscale)) return false;
    if (!partValues(rule.by_week_no, ICAL_BY_WEEKNO_SIZE).empty()) return false;
    for (int day : partValues(rule.by_day, ICAL_BY_DAY_SIZE))
        if (icalrecurrencetype_day_position(static_cast<short>(day)) != 0) return false;
    return CivilDateTime{start.year, start.month, start.day, start.hour, start.minute, start.second}.isValid();
}

SubDailyRecurrence::SubDailyRecurrence(const icalrecurrencetype& rule, const icaltimetype& start,
                                       std::chrono::sys_seconds horizon)
    : start_(start), offsets_(offsetsInPeriod(rule, start)), count_(rule.count) {
    using namespace std::chrono;
    auto first = wallOf(start);
    first_ = first.value_or(WallClock{});
    std::int64_t unit = secondsPerUnit(rule.freq);
    origin_ = WallClock(seconds(floorDivide(first_.time_since_epoch().count(), unit) * unit));
    step_ = unit * std::max<std::int64_t>(rule.interval, 1);
    auto last = CivilDateTime{9999, 12, 31, 23, 59, 59}.asUTC().value_or(WallClock{});
    horizon_ = horizon >= last - days(1) ? last : horizon + days(1);
    months_ = partValues(rule.by_month, ICAL_BY_MONTH_SIZE);
    yearDays_ = partValues(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    monthDays_ = partValues(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    for (int day : partValues(rule.by_day, ICAL_BY_DAY_SIZE))
        weekdays_.push_back(static_cast<int>(icalrecurrencetype_day_day_of_week(static_cast<short>(day))) - 1);
    hours_ = partValues(rule.by_hour, ICAL_BY_HOUR_SIZE);
    if (rule.freq != ICAL_HOURLY_RECURRENCE) minutes_ = partValues(rule.by_minute, ICAL_BY_MINUTE_SIZE);
    if (rule.freq == ICAL_SECONDLY_RECURRENCE) seconds_ = partValues(rule.by_second, ICAL_BY_SECOND_SIZE);
    if (!icaltime_is_null_time(rule.until)) {
        if (icaltime_is_utc(rule.until)) untilMoment_ = ICalTime::moment(rule.until);
        else untilWall_ = wallOf(rule.until);
        ended_ = !untilMoment_ && !untilWall_;
    }
    ended_ = ended_ || offsets_.empty() || !first;
}

std::optional<SubDailyRecurrence::WallClock> SubDailyRecurrence::wallOf(const icaltimetype& time) const {
    if (time.is_date) return CivilDateTime{time.year, time.month, time.day, 0, 0, 0}.asUTC();
    return CivilDateTime{time.year, time.month, time.day, time.hour, time.minute, time.second}.asUTC();
}

void SubDailyRecurrence::skipTo(const icaltimetype& time) {
    auto wall = wallOf(time);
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
    if (!partAdmits(months_, static_cast<int>(unsigned(date.month()))) ||
        !partAdmits(yearDays_, yearDay, yearDay - yearLength - 1) ||
        !partAdmits(monthDays_, monthDay, monthDay - monthLength - 1) ||
        !partAdmits(weekdays_, static_cast<int>(weekday(day).c_encoding())))
        return Miss::day;
    hh_mm_ss time(period - day);
    if (!partAdmits(hours_, static_cast<int>(time.hours().count()))) return Miss::hour;
    if (!partAdmits(minutes_, static_cast<int>(time.minutes().count()))) return Miss::minute;
    if (!partAdmits(seconds_, static_cast<int>(time.seconds().count()))) return Miss::second;
    return Miss::none;
}

// Moves to the first period past the day, hour, minute or second that
// `period` failed on.
void SubDailyRecurrence::advancePast(WallClock period, Miss miss) {
    using namespace std::chrono;
    WallClock next = period + seconds(1);
    if (miss == Miss::day) next = floor<days>(period) + days(1);
    else if (miss == Miss::hour) next = floor<hours>(period) + hours(1);
    else if (miss == Miss::minute) next = floor<minutes>(period) + minutes(1);
    std::int64_t ahead = (next - origin_).count();
    period_ = std::max(period_ + 1, (ahead + step_ - 1) / step_);
}

bool SubDailyRecurrence::isPastUntil(WallClock wall, const icaltimetype& instance) const {
    if (untilWall_) return wall > *untilWall_;
    if (!untilMoment_) return false;
    auto moment = ICalTime::moment(instance);
    return !moment || *moment > *untilMoment_;
}

icaltimetype SubDailyRecurrence::finish() {
    ended_ = true;
    return icaltime_null_time();
}

icaltimetype SubDailyRecurrence::next() {
    using std::chrono::seconds;
    while (!ended_) {
        if (!current_) {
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
        auto fields = CivilDateTime::fromUTC(wall);
        if (wall > horizon_ || !fields || (count_ > 0 && given_ == count_)) return finish();
        icaltimetype instance = start_;
        instance.year = fields->year;
        instance.month = fields->month;
        instance.day = fields->day;
        instance.hour = fields->hour;
        instance.minute = fields->minute;
        instance.second = fields->second;
        if (isPastUntil(wall, instance)) return finish();
        ++given_;
        return instance;
    }
    return icaltime_null_time();
}

}  // namespace brimlet
