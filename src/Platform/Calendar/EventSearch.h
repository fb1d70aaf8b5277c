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
    // store's search span when that comes first, or, when the search left
    // events out (an event's occurrence cap or the total), the earliest
    // start it left out, never before the start asked for. Every event and
    // occurrence that starts before this moment and overlaps the span is in
    // `events`, and none that starts at or after it unless it is the start
    // asked for (a cut there keeps the first events, as it cannot end
    // sooner); only the occurrences a rule's instance limit or step bound
    // left out are missing, and they move no end.
    std::chrono::sys_seconds end{};
    // Events of the span searched were left out: a recurring event had more
    // occurrences than one search answers, its rule reached its instance
    // limit or its walk's step bound before the span's end (the occurrences
    // from there on are in no search), or the search reached its total. A
    // span of one moment is not marked for an instance limit or step bound.
    bool truncated = false;
};

}  // namespace brimlet
