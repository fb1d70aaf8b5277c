#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace brimlet {

// One event, or one occurrence of a recurring event. A new event has an empty
// identifier until the store saves it.
struct CalendarEvent {
    std::string identifier;
    std::string calendarIdentifier;
    std::string title;
    std::chrono::sys_seconds startDate{};
    std::chrono::sys_seconds endDate{};
    bool isAllDay = false;
    std::string location;
    std::string notes;
    std::string url;
    // The recurrence rule as stored ("FREQ=WEEKLY;BYDAY=MO"); empty when the
    // event does not repeat.
    std::string recurrenceRule;

    bool operator==(const CalendarEvent&) const = default;
};

}  // namespace brimlet
