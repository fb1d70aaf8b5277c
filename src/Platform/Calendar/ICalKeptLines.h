#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

// Lines of a calendar file that an edit keeps as the file wrote them,
// whatever libical makes of them: every recurrence rule (libical reads
// INTERVAL as a 16-bit number and drops a rule it cannot parse) and, in a
// file where libical reports an error, each line it cannot read. Before
// libical parses a text, each such line is wrapped, where it stands, in a
// property of Brimlet's own whose value is the line percent-encoded (so
// libical leaves it alone); a rule libical can read also stays beside it as
// libical's copy, marked, for what reads rules through libical. When a tree
// is written, the copies are dropped and each wrapped line is put back.
class ICalKeptLines {
public:
    // The text for libical to parse: recurrence rules wrapped, and with
    // `unreadable` every line libical cannot read alone as well.
    static std::string wrap(std::string_view text, bool unreadable);
    // The text of a tree libical printed, with the wrapped lines put back as
    // they were. The tree must not hold libical's copies (see removeCopies).
    static std::string unwrap(std::string_view printed);
    // Removes libical's copies of kept lines from a tree, its children's too.
    static void removeCopies(icalcomponent* component);
    // Whether a property is libical's copy of a kept line.
    static bool isCopy(icalproperty* property);
    // The whole line a property keeps; empty for any other property.
    static std::string line(icalproperty* property);
    // Removes from a component the kept lines of properties with the names
    // ("RRULE", in capitals).
    static void remove(icalcomponent* component, const std::vector<std::string>& names);
};

}  // namespace brimlet
