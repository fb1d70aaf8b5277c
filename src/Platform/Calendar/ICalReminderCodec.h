#pragma once

#include <string>

#include <libical/ical.h>

#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/Reminder.h"

namespace brimlet {

// Reads and writes the fields of a Reminder on a VTODO. A due date with a
// time is written floating (no zone), one without as a DATE; completion sets
// STATUS, COMPLETED and PERCENT-COMPLETE the way to-do tools read them.
class ICalReminderCodec {
public:
    static Reminder read(icalcomponent* vtodo);
    // Writes onto the VTODO the fields in which `desired` differs from it. A
    // change raises SEQUENCE and LAST-MODIFIED; answers whether anything
    // changed.
    static bool apply(const Reminder& desired, icalcomponent* vtodo);
    static ICalComponent make(const Reminder& reminder, const std::string& uid);
};

}  // namespace brimlet
