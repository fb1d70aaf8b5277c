#pragma once

#include <string>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

class ICalDocument;

// An edit of one parsed component's properties through libical (the event
// and reminder codecs), written into the file's own lines. Made before the
// edit, it keeps how libical prints each property the component has;
// write() then sets in the document only the properties whose print the
// edit changed, each of the component's lines of such a property giving way
// to libical's print of its new values, except that new values of a
// property a component may hold many of (EXDATE) that only follow the old
// ones are added after its lines, which stay; and since a component holds
// an end (DTEND, DUE) or a DURATION, never both, an end written takes every
// DURATION line away, one libical could not read included. Every other line
// stays as the file has it. Properties libical does not know (X- and others) and its
// parse-error markers are left out: the codecs set none.
class ICalPropertyEdit {
public:
    explicit ICalPropertyEdit(icalcomponent* component);

    // Throws DomainError (domain "CalendarStore") when a property to write
    // cannot be stored (ICalWriteCheck) or the component was not read from
    // the document (ICalComponent::place). Writes nothing then.
    void write(ICalDocument& document) const;

private:
    struct Printed {
        std::string name;
        std::string line;
        // The property itself, while the component is as it was printed.
        icalproperty* property;
    };
    static std::vector<Printed> printed(icalcomponent* component);

    icalcomponent* component_;
    std::vector<Printed> before_;
};

}  // namespace brimlet
