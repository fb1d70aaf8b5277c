#include "Platform/Calendar/ICalRuleText.h"

namespace brimlet {

std::vector<std::string> ICalRuleText::rules(icalcomponent* component) {
    std::vector<std::string> texts;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const char* text = icalproperty_get_value_as_string(property);
        if (text) texts.emplace_back(text);
    }
    return texts;
}

}  // namespace brimlet
