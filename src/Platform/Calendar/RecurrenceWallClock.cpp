/*
 * Converts libical times to wall clocks, the instants whose UTC fields equal the time's own
 * fields, and back, so walks can count plain seconds whatever the zone. The constructor fixes
 * UNTIL once, as a moment when it is UTC and as a wall clock otherwise. isPastUntil then compares
 * either the wall clock or the instance's true moment.
 */
#include "Platform/Calendar/RecurrenceWallClock.h"

#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {

RecurrenceWallClock::RecurrenceWallClock(const RecurrenceRule& rule, const icaltimetype& start) : start_(start) {
    if (!rule.until) return;
    if (rule.until->isUTC) untilMoment_ = rule.until->fields.asUTC();
    else untilWall_ = rule.until->fields.asUTC();
}

std::optional<RecurrenceWallClock::WallClock> RecurrenceWallClock::of(const icaltimetype& time) {
    if (time.is_date) return CivilDateTime{time.year, time.month, time.day, 0, 0, 0}.asUTC();
    return CivilDateTime{time.year, time.month, time.day, time.hour, time.minute, time.second}.asUTC();
}

RecurrenceWallClock::WallClock RecurrenceWallClock::horizonOf(std::chrono::sys_seconds horizon) {
    using std::chrono::days;
    auto last = CivilDateTime{9999, 12, 31, 23, 59, 59}.asUTC().value_or(WallClock{});
    // Near the end of the calendar the result clamps to 9999-12-31T23:59:59, so adding a day never
    // leaves year 9999.
    return horizon >= last - days(1) ? last : horizon + days(1);
}

std::optional<icaltimetype> RecurrenceWallClock::instanceAt(WallClock wall) const {
    auto fields = CivilDateTime::fromUTC(wall);
    if (!fields) return std::nullopt;
    // Copying start keeps its zone and form. Only the date fields, and the time fields for a
    // date-time start, are overwritten.
    icaltimetype instance = start_;
    instance.year = fields->year;
    instance.month = fields->month;
    instance.day = fields->day;
    if (!start_.is_date) {
        instance.hour = fields->hour;
        instance.minute = fields->minute;
        instance.second = fields->second;
    }
    return instance;
}

bool RecurrenceWallClock::isPastUntil(WallClock wall, const icaltimetype& instance) const {
    if (untilWall_) return wall > *untilWall_;
    if (!untilMoment_) return false;
    auto moment = ICalTime::moment(instance);
    // An instance whose moment cannot be worked out counts as past UNTIL, which ends the walk.
    return !moment || *moment > *untilMoment_;
}

}  // namespace brimlet
