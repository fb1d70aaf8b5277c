#pragma once

#include <libical/ical.h>

namespace brimlet {

// The last look at what Brimlet prints into a calendar file: a date libical
// could not store would be printed as the zero date (00000000), and a line
// it could not read as its parse-error marker (X-LIC-ERROR). Neither ever
// reaches a file from Brimlet; the lines a file already has are its own and
// are written back as they are.
class ICalWriteCheck {
public:
    // Throws DomainError (domain "CalendarStore") when the property holds
    // the zero date or is, or carries, libical's marker.
    static void require(icalproperty* property);
    // The same for every property of a tree Brimlet made.
    static void require(icalcomponent* root);
};

}  // namespace brimlet
