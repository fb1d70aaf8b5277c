#pragma once

#include <chrono>
#include <vector>

#include "Platform/Calendar/CalendarEvent.h"

namespace brimlet {

// What one search for events found, and how far it looked.
struct EventSearch {
    // The events and occurrences found, ordered by start.
    std::vector<CalendarEvent> events;
    // Where the search stopped: the end asked for, or the start plus the
    // store's search span when that comes first, or, when the search reached
    // its total of events, the start of the first one it left out (every
    // event that starts before this moment is in `events`).
    std::chrono::sys_seconds end{};
    // Events of the span searched were left out: a recurring event had more
    // occurrences than one search answers, or the search reached its total.
    bool truncated = false;
};

}  // namespace brimlet
