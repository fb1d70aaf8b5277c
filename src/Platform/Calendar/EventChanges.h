#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Platform/Calendar/CalendarEvent.h"

namespace brimlet {

// What one edit of an event sets: the fields given, and nothing else. The
// store makes them on the event as its file holds it when the edit runs, so
// an edit never writes back a value read before it.
struct EventChanges {
    std::optional<std::string> title;
    std::optional<std::chrono::sys_seconds> startDate;
    std::optional<std::chrono::sys_seconds> endDate;
    std::optional<std::string> location;
    std::optional<std::string> notes;

    // Every field a caller can set, as a whole event has them.
    static EventChanges allOf(const CalendarEvent& event) {
        return {event.title, event.startDate, event.endDate, event.location, event.notes};
    }

    // The event with these fields set.
    CalendarEvent appliedTo(CalendarEvent event) const {
        if (title) event.title = *title;
        if (startDate) event.startDate = *startDate;
        if (endDate) event.endDate = *endDate;
        if (location) event.location = *location;
        if (notes) event.notes = *notes;
        return event;
    }
};

}  // namespace brimlet
