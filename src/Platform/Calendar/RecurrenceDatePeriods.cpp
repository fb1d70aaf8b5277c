/*
 * Reads a master's RDATE periods once into a map from each start's occurrence text to its end
 * moment; shape then looks up an occurrence's original start there and sets its end.
 */
#include "Platform/Calendar/RecurrenceDatePeriods.h"

#include <algorithm>

#include "Platform/Calendar/ICalTime.h"

namespace brimlet {
namespace {

// A period's end as a moment: its explicit end (in the zone of its start
// unless it is in UTC), or its start and its duration; never before its
// start.
std::optional<std::chrono::sys_seconds> periodEnd(const icalperiodtype& period, const icaltimetype& start) {
    auto begin = ICalTime::moment(start);
    if (!begin) return std::nullopt;
    std::optional<std::chrono::sys_seconds> end;
    if (!icaltime_is_null_time(period.end)) {
        icaltimetype until = period.end;
        // A floating or zoned end is read in the zone of the start; only a UTC end keeps its own
        // zone.
        if (until.zone != icaltimezone_get_utc_timezone()) until.zone = start.zone;
        end = ICalTime::moment(until);
    } else if (!icaldurationtype_is_null_duration(period.duration)) {
        end = *begin + std::chrono::seconds(icaldurationtype_as_int(period.duration));
    }
    if (!end) return std::nullopt;
    // An end given before its start gives a period of no length: a start of 10:00 with an end of
    // 09:00 ends at 10:00.
    return std::max(*end, *begin);
}

}  // namespace

RecurrenceDatePeriods::RecurrenceDatePeriods(icalcomponent* master) {
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
        icalvalue* value = icalproperty_get_value(property);
        // Only PERIOD values carry an end, so RDATEs of plain dates or date-times are passed over.
        if (!value || icalvalue_isa(value) != ICAL_PERIOD_VALUE) continue;
        icaltimetype start = ICalTime::read(property, master);
        auto text = ICalTime::occurrenceText(start);
        auto end = periodEnd(icalvalue_get_period(value), start);
        if (text && end) ends_.emplace(*text, *end);
    }
}

void RecurrenceDatePeriods::shape(CalendarEvent& occurrence, const icaltimetype& originalStart) const {
    if (ends_.empty() || occurrence.isAllDay) return;
    auto text = ICalTime::occurrenceText(originalStart);
    if (!text) return;
    auto found = ends_.find(*text);
    // The end is kept no earlier than the occurrence's own start.
    if (found != ends_.end()) occurrence.endDate = std::max(found->second, occurrence.startDate);
}

}  // namespace brimlet
