#pragma once

#include <optional>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/Calendar/ICalComponent.h"

namespace brimlet {

// Reads and writes the fields of a CalendarEvent on a VEVENT. An all-day
// event runs from local midnight of its first day to the last second of its
// last day; on disk it is a DATE DTSTART with the exclusive DATE DTEND.
class ICalEventCodec {
public:
    // The event a VEVENT describes (identifiers left empty); for an
    // occurrence of a recurring master, starting at the original start and
    // lasting as long as the master (RecurrenceDatePeriods shapes one that
    // an RDATE period gives). None without a usable DTSTART.
    static std::optional<CalendarEvent> read(icalcomponent* vevent,
                                             const std::optional<icaltimetype>& occurrenceStart = std::nullopt);
    // Writes onto the VEVENT the fields in which `desired` differs from it;
    // times keep their stored form (TZID, UTC or floating). A change raises
    // SEQUENCE and LAST-MODIFIED; answers whether anything changed.
    static bool apply(const CalendarEvent& desired, icalcomponent* vevent);
    // A new VEVENT for the event under the UID.
    static ICalComponent make(const CalendarEvent& event, const std::string& uid);
    // An override of one occurrence is the master's own lines less the ones
    // that make it recur and the parse-error markers of its lines (these
    // names), with a RECURRENCE-ID (this new property, which the caller
    // frees) ...
    static const std::vector<std::string>& namesLeftOutOfOverrides();
    static icalproperty* recurrenceId(icalcomponent* master, const icaltimetype& originalStart);
    // ... and then, once parsed beside the master, the occurrence's start and
    // end in place of the master's (an edit then sets the end of an RDATE
    // period's occurrence as it was read).
    static void placeOverride(icalcomponent* override, icalcomponent* master, const icaltimetype& originalStart);
    // Adds an EXDATE for one occurrence of the master (a change of it).
    static void exclude(icalcomponent* master, const icaltimetype& originalStart);
};

}  // namespace brimlet
