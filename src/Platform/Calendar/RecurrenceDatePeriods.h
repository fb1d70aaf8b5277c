#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <libical/ical.h>

#include "Platform/Calendar/CalendarEvent.h"

namespace brimlet {

// The occurrences a recurring event's RDATE periods give (VALUE=PERIOD,
// RFC 5545 3.8.5.2): each lasts as its period, from its start to its end
// or for its duration, not as long as the event. Read once per event, so
// the occurrences of a listing each find theirs without reading the lines
// again.
class RecurrenceDatePeriods {
public:
    explicit RecurrenceDatePeriods(icalcomponent* master);

    // An occurrence read from the master (ICalEventCodec::read) with the end
    // of the period that starts at its original start, where one does; a
    // timed one only (an all-day occurrence keeps its days).
    void shape(CalendarEvent& occurrence, const icaltimetype& originalStart) const;

private:
    // The end of each period by the occurrence text of its start; the
    // first period named wins where two start together.
    std::map<std::string, std::chrono::sys_seconds> ends_;
};

}  // namespace brimlet
