#pragma once

#include <chrono>
#include <optional>

#include <libical/ical.h>

#include "Platform/Calendar/CalendarEvent.h"

namespace brimlet {

// A VEVENT read once for the occurrences it gives: its fields and how long
// each occurrence lasts, so that each occurrence of a listing is made
// without reading the event's properties again (libical finds a property by
// walking the component's list of them, which a recurring event with many
// RDATE lines makes long).
class EventOccurrences {
public:
    // None without a usable DTSTART.
    static std::optional<EventOccurrences> of(icalcomponent* vevent);

    // The event itself (identifiers left empty).
    std::optional<CalendarEvent> event() const { return at(start_); }
    // The occurrence that starts at an original start, lasting as long as the
    // event (RecurrenceDatePeriods shapes one that an RDATE period gives).
    std::optional<CalendarEvent> at(const icaltimetype& originalStart) const;

    // The start of a day by the local clock (an all-day event's days follow
    // it); none past the clock's years.
    static std::optional<std::chrono::sys_seconds> localMidnight(std::chrono::sys_days day);

private:
    EventOccurrences(CalendarEvent fields, const icaltimetype& start) : fields_(std::move(fields)), start_(start) {}

    // The title, location, notes, URL and rule of every occurrence.
    CalendarEvent fields_;
    icaltimetype start_;
    // An all-day event's days, from its first to the one after its last.
    long days_ = 1;
    // A timed event's length.
    std::chrono::seconds length_{0};
};

}  // namespace brimlet
