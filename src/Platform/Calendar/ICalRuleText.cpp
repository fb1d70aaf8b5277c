#include "Platform/Calendar/ICalRuleText.h"

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalKeptLines.h"

namespace brimlet {

std::vector<std::string> ICalRuleText::rules(icalcomponent* component) {
    std::vector<std::string> texts;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        if (icalproperty_isa(property) == ICAL_RRULE_PROPERTY) {
            if (ICalKeptLines::isCopy(property)) continue;  // the kept line beside it answers
            const char* text = icalproperty_get_value_as_string(property);
            if (text) texts.emplace_back(text);
            continue;
        }
        std::string kept = ICalKeptLines::line(property);
        if (kept.empty() || ICalContentLines::name(kept) != "RRULE") continue;
        std::size_t value = ICalContentLines::valueStart(kept);
        texts.push_back(value == std::string::npos ? std::string() : kept.substr(value));
    }
    return texts;
}

}  // namespace brimlet
