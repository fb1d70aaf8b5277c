/*
 * Refuses, with DomainError code 13, any property whose date value has year, month and day all
 * zero, or that is or carries libical's parse-error marker. The component overload checks each
 * property of a component and then recurses into every child, so one call covers a whole tree
 * before it is written.
 */
#include "Platform/Calendar/ICalWriteCheck.h"

#include "Platform/Foundation/DomainError.h"

namespace brimlet {
namespace {

bool isZero(const icaltimetype& time) { return time.year == 0 && time.month == 0 && time.day == 0; }

bool holdsZeroDate(icalproperty* property) {
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return false;
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE:
    // A date and a date-time are both read through the date-time getter; only all three date
    // fields at zero count.
    case ICAL_DATETIME_VALUE: return isZero(icalvalue_get_datetime(value));
    case ICAL_DATETIMEPERIOD_VALUE: {
        icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
        // For a date-time-or-period value, only a zero period start with no date-time part counts.
        return icaltime_is_null_time(both.time) && isZero(both.period.start);
    }
    default: return false;
    }
}

bool isErrorMarker(icalproperty* property) {
    // Either the X-LIC-ERROR property itself or the error-type parameter libical attaches to a
    // property it could not read.
    return icalproperty_isa(property) == ICAL_XLICERROR_PROPERTY ||
           icalproperty_get_first_parameter(property, ICAL_XLICERRORTYPE_PARAMETER) != nullptr;
}

}  // namespace

void ICalWriteCheck::require(icalproperty* property) {
    if (holdsZeroDate(property))
        throw DomainError("CalendarStore", 13, "The calendar file was not changed: a date in it could not be stored.");
    if (isErrorMarker(property))
        throw DomainError("CalendarStore", 13,
                          "The calendar file was not changed: a line to write holds a parse-error marker "
                          "(X-LIC-ERROR).");
}

void ICalWriteCheck::require(icalcomponent* root) {
    for (icalproperty* property = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY))
        require(property);
    // Each component's own properties are checked before its children, depth first.
    for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
        require(child);
}

}  // namespace brimlet
