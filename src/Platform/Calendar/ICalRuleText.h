#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

// The recurrence rules of a component as value texts ("FREQ=DAILY;..."), in
// the component's order: what the walks read a rule from. A rule parsed from
// a file answers exactly as the file wrote it (also one libical misreads or
// cannot parse): ICalComponent hands libical each RRULE line of an item as a
// property of Brimlet's own (markedLine) whose value is the rule's text
// percent-encoded, so that libical keeps it as it stands. One made in memory
// answers as libical prints it.
class ICalRuleText {
public:
    static std::vector<std::string> rules(icalcomponent* component);
    // The content line that stands for an RRULE content line (unfolded) in
    // the text libical reads.
    static std::string markedLine(std::string_view ruleLine);
    // The name of the property markedLine writes, in capitals.
    static const char* markName();
};

}  // namespace brimlet
