#include "Platform/Calendar/ICalWriteCheck.h"

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Foundation/DomainError.h"

namespace brimlet {
namespace {

bool isZero(const icaltimetype& time) { return time.year == 0 && time.month == 0 && time.day == 0; }

bool holdsZeroDate(icalproperty* property) {
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return false;
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE:
    case ICAL_DATETIME_VALUE: return isZero(icalvalue_get_datetime(value));
    case ICAL_DATETIMEPERIOD_VALUE: {
        icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
        return icaltime_is_null_time(both.time) && isZero(both.period.start);
    }
    default: return false;
    }
}

bool holdsZeroDates(icalcomponent* component) {
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        if (holdsZeroDate(property)) return true;
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (holdsZeroDates(child)) return true;
    return false;
}

bool holdsErrorMarkers(const std::string& text) {
    for (const std::string& line : ICalContentLines::unfold(text))
        if (ICalContentLines::name(line).rfind("X-LIC-ERROR", 0) == 0) return true;
    return false;
}

}  // namespace

void ICalWriteCheck::require(icalcomponent* root, const std::string& text) {
    if (holdsZeroDates(root))
        throw DomainError("CalendarStore", 13, "The calendar file was not changed: a date in it could not be stored.");
    if (holdsErrorMarkers(text))
        throw DomainError("CalendarStore", 13,
                          "The calendar file was not changed: it holds a parse-error marker (X-LIC-ERROR) or a line "
                          "that cannot be kept as it stands.");
}

}  // namespace brimlet
