#pragma once

#include <string>

#include <libical/ical.h>

namespace brimlet {

// The last look at a calendar file before it is written: a date libical
// could not store would be written as the zero date (00000000), and a line
// it could not read as its X-LIC-ERROR marker. Neither ever reaches a file.
class ICalWriteCheck {
public:
    // Throws DomainError (domain "CalendarStore") when the tree holds the
    // zero date or the text a parse-error marker.
    static void require(icalcomponent* root, const std::string& text);
};

}  // namespace brimlet
