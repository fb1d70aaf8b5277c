#pragma once

#include <string>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

// The recurrence rules of a component as value texts ("FREQ=DAILY;..."), in
// the component's order: what the walks read a rule from. A rule parsed from
// a file answers exactly as the file wrote it (also one libical misreads or
// cannot parse); one made in memory answers as libical prints it.
class ICalRuleText {
public:
    static std::vector<std::string> rules(icalcomponent* component);
};

}  // namespace brimlet
