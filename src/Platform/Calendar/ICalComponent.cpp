#include "Platform/Calendar/ICalComponent.h"

#include <cstdlib>

namespace brimlet {

std::optional<ICalComponent> ICalComponent::parse(const std::string& text) {
    icalcomponent* component = icalparser_parse_string(text.c_str());
    if (!component) return std::nullopt;
    return ICalComponent(component);
}

ICalComponent ICalComponent::makeCalendar() {
    ICalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Brimlet//Brimlet Calendar Store//EN"));
    return calendar;
}

ICalComponent ICalComponent::clone() const {
    return ICalComponent(component_ ? icalcomponent_new_clone(component_.get()) : nullptr);
}

std::string ICalComponent::text() const {
    if (!component_) return {};
    char* raw = icalcomponent_as_ical_string_r(component_.get());
    if (!raw) return {};
    std::string result(raw);
    std::free(raw);
    return result;
}

}  // namespace brimlet
