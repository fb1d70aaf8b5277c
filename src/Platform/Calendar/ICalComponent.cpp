#include "Platform/Calendar/ICalComponent.h"

#include <cstdlib>

#include "Platform/Calendar/ICalKeptLines.h"

namespace brimlet {
namespace {

// Whether libical reported an error anywhere in the tree (an X-LIC-ERROR
// property stands where it dropped a line or a parameter).
bool holdsParseErrors(icalcomponent* component) {
    if (icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) return true;
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (holdsParseErrors(child)) return true;
    return false;
}

}  // namespace

std::optional<ICalComponent> ICalComponent::parse(const std::string& text) {
    ICalComponent parsed(icalparser_parse_string(ICalKeptLines::wrap(text, false).c_str()));
    if (parsed && holdsParseErrors(parsed.get()))
        parsed = ICalComponent(icalparser_parse_string(ICalKeptLines::wrap(text, true).c_str()));
    if (!parsed) return std::nullopt;
    return parsed;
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
    ICalComponent written = clone();
    ICalKeptLines::removeCopies(written.get());
    char* raw = icalcomponent_as_ical_string_r(written.get());
    if (!raw) return {};
    std::string printed(raw);
    std::free(raw);
    return ICalKeptLines::unwrap(printed);
}

}  // namespace brimlet
