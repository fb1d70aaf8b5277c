#include "Platform/Calendar/ICalTime.h"

#include <cstdio>

#include "Platform/Calendar/ICalSystemZones.h"
#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/LocalTimeZone.h"
#include "Platform/Foundation/WallClockMoment.h"

namespace brimlet {
namespace {

CivilDateTime civil(const icaltimetype& time) {
    return {time.year, time.month, time.day, time.is_date ? 0 : time.hour, time.is_date ? 0 : time.minute,
            time.is_date ? 0 : time.second};
}

icaltimetype fromCivil(const CivilDateTime& fields, bool isDate) {
    icaltimetype time = icaltime_null_time();
    time.year = fields.year;
    time.month = fields.month;
    time.day = fields.day;
    time.is_date = isDate ? 1 : 0;
    if (!isDate) {
        time.hour = fields.hour;
        time.minute = fields.minute;
        time.second = fields.second;
    }
    return time;
}

bool isUTC(const icaltimetype& time) { return time.zone == icaltimezone_get_utc_timezone(); }

DomainError unwritable() { return DomainError("CalendarStore", 3, "The date cannot be stored in the calendar."); }

void replaceValue(icalproperty* property, const icaltimetype& time, bool keepTimeZone) {
    icalvalue* value = ICalTime::value(time);
    if (!keepTimeZone) icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    icalproperty_remove_parameter_by_kind(property, ICAL_VALUE_PARAMETER);
    icalproperty_set_value(property, value);
}

icalcomponent* calendarOf(icalcomponent* component) {
    while (component && icalcomponent_isa(component) != ICAL_VCALENDAR_COMPONENT)
        component = icalcomponent_get_parent(component);
    return component;
}

// The zone a TZID names: the system's data when its zone database holds the
// name (a file's VTIMEZONE often holds only the transitions around its first
// event), else the file's own VTIMEZONE; none (a floating time) otherwise.
const icaltimezone* zoneNamed(const char* tzid, icalcomponent* owner) {
    if (const icaltimezone* system = ICalSystemZones::named(tzid)) return system;
    if (icalcomponent* calendar = calendarOf(owner)) return icalcomponent_get_timezone(calendar, tzid);
    return nullptr;
}

// libical works the changes of a zone a file defines out up to the year 2582
// only and gives later moments the offset of the last change it worked out.
// The Gregorian calendar repeats itself, weekdays included, every 400 years,
// and so do the yearly rules by which a zone changes: a moment from 2500 on
// has the offset of its twin a multiple of 400 years earlier, in the years
// 2100 to 2499, after the one-off changes a file would define.
std::chrono::sys_seconds twinBefore2500(std::chrono::sys_seconds at, int year) {
    if (year < 2500) return at;
    int periods = (year - 2100) / 400;
    return at - std::chrono::days(146097) * periods;
}

// A zone's offset at each moment, as the system's data or the file's
// definition gives it (moments outside the calendar's years have none).
WallClockMoment::OffsetAt offsetsOf(const icaltimezone* zone) {
    if (const SystemTimeZone* system = ICalSystemZones::dataOf(zone)) {
        return [system](std::chrono::sys_seconds at) -> std::optional<long> {
            if (!CivilDateTime::fromUTC(at)) return std::nullopt;
            return system->offsetAt(at);
        };
    }
    return [zone](std::chrono::sys_seconds at) -> std::optional<long> {
        auto given = CivilDateTime::fromUTC(at);
        if (!given) return std::nullopt;
        auto fields = CivilDateTime::fromUTC(twinBefore2500(at, given->year));
        if (!fields) return std::nullopt;
        icaltimetype utc = fromCivil(*fields, false);
        utc.zone = icaltimezone_get_utc_timezone();
        return icaltimezone_get_utc_offset_of_utc_time(const_cast<icaltimezone*>(zone), &utc, nullptr);
    };
}

icaltimetype valueTime(icalvalue* value) {
    if (icalvalue_isa(value) == ICAL_PERIOD_VALUE) return icalvalue_get_period(value).start;
    if (icalvalue_isa(value) != ICAL_DATETIMEPERIOD_VALUE) return icalvalue_get_datetime(value);
    icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
    return icaltime_is_null_time(both.time) ? both.period.start : both.time;
}

// The wall clock of a moment in the form a property has (a zone's or the
// local one), where that reads back as the same moment; none for a property
// in UTC, a date or without a value.
std::optional<icaltimetype> wallClockLike(const icaltimetype& previous, icalproperty* property,
                                          std::chrono::sys_seconds moment) {
    if (icaltime_is_null_time(previous) || previous.is_date || isUTC(previous)) return std::nullopt;
    bool hasTZID = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) != nullptr;
    icaltimetype wallClock = icaltime_null_time();
    if (hasTZID && previous.zone) {
        auto zoned = ICalTime::zoned(moment, previous.zone);
        if (!zoned) return std::nullopt;
        wallClock = *zoned;
    } else if (!hasTZID && !previous.zone) {
        auto local = LocalTimeZone::fields(moment);
        if (!local) return std::nullopt;
        wallClock = fromCivil(local->dateTime, false);
    } else {
        return std::nullopt;
    }
    if (ICalTime::moment(wallClock) != moment) return std::nullopt;
    wallClock.zone = nullptr;  // the TZID parameter names it
    return wallClock;
}

}  // namespace

icaltimetype ICalTime::read(icalproperty* property, icalcomponent* owner) {
    if (!property) return icaltime_null_time();
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return icaltime_null_time();
    icalvalue_kind kind = icalvalue_isa(value);
    if (kind != ICAL_DATETIME_VALUE && kind != ICAL_DATE_VALUE && kind != ICAL_DATETIMEPERIOD_VALUE &&
        kind != ICAL_PERIOD_VALUE)
        return icaltime_null_time();
    icaltimetype time = valueTime(value);
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (time.is_date || isUTC(time) || !name) return time;
    time.zone = zoneNamed(name, owner ? owner : icalproperty_get_parent(property));
    return time;
}

icaltimetype ICalTime::read(icalcomponent* owner, icalproperty_kind kind) {
    return read(icalcomponent_get_first_property(owner, kind), owner);
}

std::optional<std::chrono::sys_seconds> ICalTime::moment(const icaltimetype& time) {
    if (icaltime_is_null_time(time)) return std::nullopt;
    CivilDateTime fields = civil(time);
    if (!fields.isValid()) return std::nullopt;
    if (time.is_date) return LocalTimeZone::moment(fields);
    if (isUTC(time)) return fields.asUTC();
    if (time.zone) return WallClockMoment::resolve(fields, offsetsOf(time.zone));
    return LocalTimeZone::moment(fields);
}

std::optional<icaltimetype> ICalTime::zoned(std::chrono::sys_seconds moment, const icaltimezone* zone) {
    auto offset = offsetsOf(zone)(moment);
    if (!offset) return std::nullopt;
    auto fields = CivilDateTime::fromUTC(moment + std::chrono::seconds(*offset));
    if (!fields) return std::nullopt;
    icaltimetype time = fromCivil(*fields, false);
    time.zone = zone;
    return time;
}

std::optional<std::string> ICalTime::occurrenceText(const icaltimetype& originalStart) {
    char text[32];
    if (originalStart.is_date) {
        if (!civil(originalStart).isValid()) return std::nullopt;
        std::snprintf(text, sizeof text, "%04d%02d%02d", originalStart.year, originalStart.month, originalStart.day);
        return std::string(text);
    }
    auto instant = moment(originalStart);
    if (!instant) return std::nullopt;
    auto fields = CivilDateTime::fromUTC(*instant);
    if (!fields) return std::nullopt;
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", fields->year, fields->month, fields->day,
                  fields->hour, fields->minute, fields->second);
    return std::string(text);
}

icaltimetype ICalTime::utc(std::chrono::sys_seconds moment) {
    auto fields = CivilDateTime::fromUTC(moment);
    if (!fields) throw unwritable();
    icaltimetype time = fromCivil(*fields, false);
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}

icalvalue* ICalTime::value(const icaltimetype& time) {
    CivilDateTime fields = civil(time);
    if (!fields.isValid()) throw unwritable();
    char text[32];
    if (time.is_date) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", fields.year, fields.month, fields.day);
    } else {
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", fields.year, fields.month, fields.day,
                      fields.hour, fields.minute, fields.second, isUTC(time) ? "Z" : "");
    }
    icalvalue* value = icalvalue_new_from_string(time.is_date ? ICAL_DATE_VALUE : ICAL_DATETIME_VALUE, text);
    if (!value) throw unwritable();
    if (civil(icalvalue_get_datetime(value)) != fields) {
        icalvalue_free(value);
        throw unwritable();
    }
    return value;
}

icalproperty* ICalTime::property(icalproperty_kind kind, const icaltimetype& time) {
    icalvalue* written = value(time);
    icalproperty* property = icalproperty_new(kind);
    icalproperty_set_value(property, written);
    return property;
}

void ICalTime::write(icalproperty* property, icalcomponent* owner, std::chrono::sys_seconds moment, bool allDay) {
    if (allDay) {
        auto local = LocalTimeZone::fields(moment);
        if (!local) throw unwritable();
        replaceValue(property, fromCivil(local->dateTime, true), false);
        return;
    }
    // A moment whose wall clock reads back as another (the second of a time
    // that a change of offset repeats) is written in UTC.
    if (auto wallClock = wallClockLike(read(property, owner), property, moment)) {
        replaceValue(property, *wallClock, true);
        return;
    }
    replaceValue(property, utc(moment), false);
}

void ICalTime::write(icalproperty* property, const DateComponents& components) {
    CivilDateTime fields{components.year, components.month, components.day, components.hour.value_or(0),
                         components.minute.value_or(0), 0};
    if (!fields.isValid()) throw unwritable();
    replaceValue(property, fromCivil(fields, !components.hasTime()), false);
}

std::optional<DateComponents> ICalTime::components(const icaltimetype& time) {
    if (icaltime_is_null_time(time)) return std::nullopt;
    if (time.is_date) {
        if (!civil(time).isValid()) return std::nullopt;
        return DateComponents{time.year, time.month, time.day, std::nullopt, std::nullopt};
    }
    CivilDateTime fields = civil(time);
    if (time.zone) {
        auto instant = moment(time);
        if (!instant) return std::nullopt;
        auto local = LocalTimeZone::fields(*instant);
        if (!local) return std::nullopt;
        fields = local->dateTime;
    }
    if (!fields.isValid()) return std::nullopt;
    return DateComponents{fields.year, fields.month, fields.day, fields.hour, fields.minute};
}

}  // namespace brimlet
