/*
 * Reads and writes single properties on libical components. The setters first call removeAll, so
 * each kind they touch ends up with exactly one property. Properties added to a component belong
 * to it, and removed ones are freed here. stamp suits a new item. revise suits a stored item,
 * where it reads the old SEQUENCE and LAST-MODIFIED before it removes them. The time helpers keep
 * a property's TZID, and line returns libical's print for comparing edits.
 */
#include "Platform/Calendar/ICalProperties.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/UTF8.h"

namespace brimlet {

std::string ICalProperties::text(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property) return {};
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return {};
    const char* text = nullptr;
    // TEXT and URI values come back as their plain values. Any other type, such as an integer,
    // comes back as libical prints the value.
    switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE: text = icalvalue_get_text(value); break;
    case ICAL_URI_VALUE: text = icalvalue_get_uri(value); break;
    default: text = icalvalue_as_ical_string(value); break;
    }
    return text ? withValidUTF8(text) : std::string();
}

void ICalProperties::removeAll(icalcomponent* component, icalproperty_kind kind) {
    // Fetches the first property again on each pass, because removing one would break an iteration
    // in progress. A removed property is freed, since the component no longer holds it.
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

void ICalProperties::setText(icalcomponent* component, icalproperty_kind kind, const std::string& value,
                             bool keepEmpty) {
    removeAll(component, kind);
    // keepEmpty lets a title that is empty still leave a SUMMARY in place.
    if (value.empty() && !keepEmpty) return;
    icalproperty* property = icalproperty_new(kind);
    // Only URL gets a URI value. Every other kind is written as TEXT.
    icalproperty_set_value(property, kind == ICAL_URL_PROPERTY ? icalvalue_new_uri(value.c_str())
                                                               : icalvalue_new_text(value.c_str()));
    icalcomponent_add_property(component, property);
}

void ICalProperties::stamp(icalcomponent* component, bool created) {
    // Cut to whole seconds, since an iCalendar date-time holds no fractions. All the stamped
    // properties share this one time.
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    icaltimetype time = ICalTime::utc(now);
    removeAll(component, ICAL_DTSTAMP_PROPERTY);
    removeAll(component, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(component, ICalTime::property(ICAL_DTSTAMP_PROPERTY, time));
    icalcomponent_add_property(component, ICalTime::property(ICAL_LASTMODIFIED_PROPERTY, time));
    if (created) {
        removeAll(component, ICAL_CREATED_PROPERTY);
        icalcomponent_add_property(component, ICalTime::property(ICAL_CREATED_PROPERTY, time));
    }
}

void ICalProperties::revise(icalcomponent* component) {
    int sequence = 0;
    if (icalproperty* previous = icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY))
        sequence = icalproperty_get_sequence(previous);
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    // Example: with LAST-MODIFIED at 10:00:05 and the clock at 10:00:05 or earlier, the new time
    // is 10:00:06.
    if (auto modified = ICalTime::moment(ICalTime::read(component, ICAL_LASTMODIFIED_PROPERTY)); modified && *modified >= now)
        now = *modified + std::chrono::seconds(1);
    icaltimetype time = ICalTime::utc(now);
    icalproperty* stamp = ICalTime::property(ICAL_DTSTAMP_PROPERTY, time);
    icalproperty* modified = ICalTime::property(ICAL_LASTMODIFIED_PROPERTY, time);
    removeAll(component, ICAL_SEQUENCE_PROPERTY);
    removeAll(component, ICAL_DTSTAMP_PROPERTY);
    removeAll(component, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(component, icalproperty_new_sequence(std::max(sequence, 0) + 1));
    icalcomponent_add_property(component, stamp);
    icalcomponent_add_property(component, modified);
}

void ICalProperties::setTime(icalproperty* property, const icaltimetype& value) {
    icaltimetype written = value;
    // Clears any zone other than UTC. This leaves the property's own TZID parameter, which stays,
    // to name the zone.
    if (written.zone && written.zone != icaltimezone_get_utc_timezone()) written.zone = nullptr;
    icalvalue* stored = ICalTime::value(written);
    // Ensures a VALUE parameter left from the old value, such as VALUE=DATE, cannot disagree with
    // the new value's type.
    icalproperty_remove_parameter_by_kind(property, ICAL_VALUE_PARAMETER);
    icalproperty_set_value(property, stored);
}

icalproperty* ICalProperties::makeTime(icalproperty_kind kind, const icaltimetype& value, icalproperty* like) {
    icalproperty* property = icalproperty_new(kind);
    // The TZID is copied only for a value with a zone other than UTC. A UTC or zoneless value gets
    // none.
    if (like && value.zone && value.zone != icaltimezone_get_utc_timezone()) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(like, ICAL_TZID_PARAMETER))
            icalproperty_add_parameter(property, icalparameter_new_clone(tzid));
    }
    setTime(property, value);
    return property;
}

std::string ICalProperties::line(icalproperty* property) {
    // The _r form returns a buffer the caller owns, so it is freed after unfolding. The parts are
    // then joined with nothing between them.
    char* raw = icalproperty_as_ical_string_r(property);
    if (!raw) return {};
    auto lines = ICalContentLines::unfoldPrinted(raw);
    std::free(raw);
    std::string line;
    for (auto& part : lines) line += part;
    return line;
}

}  // namespace brimlet
