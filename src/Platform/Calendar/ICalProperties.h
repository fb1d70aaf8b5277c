#pragma once

#include <chrono>
#include <string>

#include <libical/ical.h>

namespace brimlet {

// Small reads and writes of single properties that the event and reminder
// codecs share.
class ICalProperties {
public:
    // The text of a TEXT or URI property; empty when absent. Bytes that are
    // not UTF-8 (a file written in another encoding) read as U+FFFD; the
    // file keeps them.
    static std::string text(icalcomponent* component, icalproperty_kind kind);
    // Replaces every property of the kind with one holding the text; an empty
    // text removes the property unless keepEmpty.
    static void setText(icalcomponent* component, icalproperty_kind kind, const std::string& value,
                        bool keepEmpty = false);
    // Removes every property of the kind.
    static void removeAll(icalcomponent* component, icalproperty_kind kind);
    // Sets DTSTAMP and LAST-MODIFIED to now (and CREATED when asked).
    static void stamp(icalcomponent* component, bool created = false);
    // Marks a change of a stored item for sync programs: SEQUENCE one higher
    // and LAST-MODIFIED (with DTSTAMP) now, or a second after the previous
    // LAST-MODIFIED when that is not earlier, so both always rise.
    static void revise(icalcomponent* component);
    // A new date or date-time property of the kind holding an original start
    // value, in the form of `like` (its TZID kept).
    static icalproperty* makeTime(icalproperty_kind kind, const icaltimetype& value, icalproperty* like);
    // Sets a property's value to a start value from libical, keeping its TZID.
    static void setTime(icalproperty* property, const icaltimetype& value);
    // The content line libical prints for a property, unfolded.
    static std::string line(icalproperty* property);
};

}  // namespace brimlet
