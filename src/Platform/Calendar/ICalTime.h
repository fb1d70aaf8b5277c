#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <libical/ical.h>

#include "Platform/Calendar/DateComponents.h"

namespace brimlet {

// Moves between libical's time values and moments. A date (all-day value) and
// a floating time are read in the current local zone; a time with a TZID by
// the system's zone data for that zone when its zone database holds the name
// (ICalSystemZones), and otherwise in the zone that the file's own VTIMEZONE
// defines. A wall clock
// that a change of offset repeats is the first of the two moments, one that
// it skips is read with the offset before the gap (WallClockMoment).
class ICalTime {
public:
    // The value of a date or date-time property (the start of a period),
    // its TZID resolved through the component's calendar; a null time when
    // the property is absent.
    static icaltimetype read(icalproperty* property, icalcomponent* owner);
    static icaltimetype read(icalcomponent* owner, icalproperty_kind kind);

    static std::optional<std::chrono::sys_seconds> moment(const icaltimetype& time);
    // The zone's wall clock at the moment, in that zone, by the same data
    // that reads it back; none outside the calendar's years.
    static std::optional<icaltimetype> zoned(std::chrono::sys_seconds moment, const icaltimezone* zone);

    // The text that names an occurrence by its original start: "YYYYMMDD" for
    // a date, the UTC form "YYYYMMDDTHHMMSSZ" otherwise.
    static std::optional<std::string> occurrenceText(const icaltimetype& originalStart);

    // Sets a property to a moment in the form the property already has (the
    // same TZID, UTC or floating), or UTC for a property without a value or
    // where that form's wall clock would read back as another moment (the
    // second of a repeated time); as a local date when allDay. Throws DomainError when the moment cannot be
    // written (outside the years 1 to 9999).
    static void write(icalproperty* property, icalcomponent* owner, std::chrono::sys_seconds moment, bool allDay);
    // Sets a property to a due date: a date, or a floating date-time.
    static void write(icalproperty* property, const DateComponents& components);
    // The components of a due date as the current zone shows it (seconds
    // dropped).
    static std::optional<DateComponents> components(const icaltimetype& time);
    // A moment as a UTC date-time value.
    static icaltimetype utc(std::chrono::sys_seconds moment);
    // A new date or date-time value (UTC when the time's zone is UTC,
    // floating otherwise) for any day of the years 1 to 9999. libical's own
    // constructors store years past 3000 as the zero date, so the value is
    // read from its text. Throws DomainError for fields that name no day.
    static icalvalue* value(const icaltimetype& time);
    // A new property of the kind holding the value (DTSTAMP, COMPLETED ...).
    static icalproperty* property(icalproperty_kind kind, const icaltimetype& time);
};

}  // namespace brimlet
