/*
 * Turns one VEVENT into a template for building each occurrence's CalendarEvent. `of` reads the
 * shared fields, whether the event is all day, and its length, all once. `at` then places a copy
 * of those fields at one occurrence's start. All-day events keep a whole number of days laid on
 * local midnights, so they follow the current time zone. Timed events keep a length in seconds
 * that is added to the occurrence's moment.
 */
#include "Platform/Calendar/EventOccurrences.h"

#include <algorithm>

#include "Platform/Calendar/ICalProperties.h"
#include "Platform/Calendar/ICalRuleText.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/LocalTimeZone.h"

namespace brimlet {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Uses only the calendar date of the value, taken as a UTC midnight, so its time and zone play no
// part and day differences come out whole.
std::optional<sys_days> dayOf(const icaltimetype& date) {
    auto utc = CivilDateTime{date.year, date.month, date.day, 0, 0, 0}.asUTC();
    if (!utc) return std::nullopt;
    return std::chrono::floor<std::chrono::days>(*utc);
}

long allDayLength(icalcomponent* vevent, const icaltimetype& start) {
    icaltimetype end = ICalTime::read(vevent, ICAL_DTEND_PROPERTY);
    if (!icaltime_is_null_time(end) && end.is_date) {
        auto first = dayOf(start), last = dayOf(end);
        // A date-valued DTEND is exclusive: an end two days after the start gives 2, and an end on
        // or before the start still gives 1.
        if (first && last) return std::max(1L, static_cast<long>((*last - *first).count()));
    }
    if (icalproperty* duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
        icaldurationtype value = icalproperty_get_duration(duration);
        long days = static_cast<long>(value.days + 7 * value.weeks);
        // A DURATION of one week and two days gives 9; a negative or zero one falls through to a
        // single day.
        if (!value.is_neg && days > 0) return days;
    }
    return 1;
}

long timedLength(icalcomponent* vevent, sys_seconds start) {
    // Can be negative when DTEND precedes DTSTART; `of` clamps that to zero.
    if (auto end = ICalTime::moment(ICalTime::read(vevent, ICAL_DTEND_PROPERTY)))
        return static_cast<long>((*end - start).count());
    if (icalproperty* duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY))
        return icaldurationtype_as_int(icalproperty_get_duration(duration));
    return 0;
}

CalendarEvent fieldsOf(icalcomponent* vevent) {
    CalendarEvent event;
    event.title = ICalProperties::text(vevent, ICAL_SUMMARY_PROPERTY);
    event.location = ICalProperties::text(vevent, ICAL_LOCATION_PROPERTY);
    event.notes = ICalProperties::text(vevent, ICAL_DESCRIPTION_PROPERTY);
    event.url = ICalProperties::text(vevent, ICAL_URL_PROPERTY);
    auto rules = ICalRuleText::rules(vevent);
    // Only the first recurrence rule is kept in the fields.
    if (!rules.empty()) event.recurrenceRule = rules.front();
    return event;
}

}  // namespace

std::optional<sys_seconds> EventOccurrences::localMidnight(sys_days day) {
    // Takes the day's UTC calendar fields and reads them as wall-clock time in the current zone,
    // which gives that day's local midnight.
    auto fields = CivilDateTime::fromUTC(sys_seconds(day));
    if (!fields) return std::nullopt;
    return LocalTimeZone::moment(*fields);
}

std::optional<EventOccurrences> EventOccurrences::of(icalcomponent* vevent) {
    icaltimetype start = ICalTime::read(vevent, ICAL_DTSTART_PROPERTY);
    // An event without DTSTART yields no occurrences at all.
    if (icaltime_is_null_time(start)) return std::nullopt;
    EventOccurrences occurrences(fieldsOf(vevent), start);
    occurrences.fields_.isAllDay = start.is_date != 0;
    if (occurrences.fields_.isAllDay) {
        occurrences.days_ = allDayLength(vevent, start);
        return occurrences;
    }
    auto moment = ICalTime::moment(start);
    if (!moment) return std::nullopt;
    occurrences.length_ = std::chrono::seconds(std::max(0L, timedLength(vevent, *moment)));
    return occurrences;
}

std::optional<CalendarEvent> EventOccurrences::at(const icaltimetype& originalStart) const {
    CalendarEvent event = fields_;
    if (event.isAllDay) {
        auto first = dayOf(originalStart);
        if (!first) return std::nullopt;
        auto begin = localMidnight(*first);
        auto after = localMidnight(*first + std::chrono::days(days_));
        if (!begin || !after) return std::nullopt;
        event.startDate = *begin;
        // A one-day event ends at 23:59:59 local time on its own day, one second before the next
        // local midnight.
        event.endDate = *after - std::chrono::seconds(1);
        return event;
    }
    auto shown = ICalTime::moment(originalStart);
    if (!shown) return std::nullopt;
    event.startDate = *shown;
    event.endDate = *shown + length_;
    return event;
}

}  // namespace brimlet
