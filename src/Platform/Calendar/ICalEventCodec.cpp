/*
 * Maps CalendarEvent fields onto the properties of a libical VEVENT and back. Reading goes through
 * EventOccurrences, which answers either the event or one occurrence of it. Writing first reads
 * the VEVENT and rewrites only the text properties and times that differ, so apply knows whether
 * anything changed and revises the VEVENT only then. For a one-occurrence override, recurrenceId
 * shapes a RECURRENCE-ID like the master's DTSTART, and placeOverride moves the override's start
 * and end onto that occurrence; exclude adds an EXDATE instead.
 */
#include "Platform/Calendar/ICalEventCodec.h"

#include "Platform/Calendar/EventOccurrences.h"
#include "Platform/Calendar/ICalProperties.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/LocalTimeZone.h"

namespace brimlet {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// The exclusive end day of an all-day event as a moment at local midnight: an
// end exactly at a local midnight after the start ends the day before.
sys_seconds allDayEndMoment(const CalendarEvent& event) {
    // Days are taken from the local calendar fields and counted through UTC, so they can be
    // compared and shifted by whole days.
    auto startFields = LocalTimeZone::fields(event.startDate);
    auto endFields = LocalTimeZone::fields(event.endDate);
    if (!startFields || !endFields) throw DomainError("CalendarStore", 3, "The date cannot be stored in the calendar.");
    auto day = [](const CivilDateTime& fields) {
        return std::chrono::floor<std::chrono::days>(*CivilDateTime{fields.year, fields.month, fields.day, 0, 0, 0}.asUTC());
    };
    sys_days first = day(startFields->dateTime), last = day(endFields->dateTime);
    const CivilDateTime& end = endFields->dateTime;
    // Example: a start of 1 Jan 00:00 and an end of 2 Jan 00:00 give 1 Jan as the last day and an
    // exclusive end at 2 Jan's local midnight. An end at a midnight equal to the start keeps its
    // own day.
    if (end.hour == 0 && end.minute == 0 && end.second == 0 && event.endDate > event.startDate) last -= std::chrono::days(1);
    // An end before the start still yields a one-day event.
    if (last < first) last = first;
    auto moment = EventOccurrences::localMidnight(last + std::chrono::days(1));
    if (!moment) throw DomainError("CalendarStore", 3, "The date cannot be stored in the calendar.");
    return *moment;
}

icalproperty* propertyLike(icalcomponent* vevent, icalproperty_kind kind, icalproperty* like) {
    if (icalproperty* existing = icalcomponent_get_first_property(vevent, kind)) return existing;
    // A new property takes the form of `like`, with the time read in that form, so a DTEND made
    // beside a DTSTART matches it; without `like` it is blank until the caller writes it.
    icalproperty* property = like ? ICalProperties::makeTime(kind, ICalTime::read(like, vevent), like) : icalproperty_new(kind);
    icalcomponent_add_property(vevent, property);
    return property;
}

void writeTimes(const CalendarEvent& desired, icalcomponent* vevent) {
    // DTSTART is written first because a missing DTEND is shaped after it.
    icalproperty* start = propertyLike(vevent, ICAL_DTSTART_PROPERTY, nullptr);
    ICalTime::write(start, vevent, desired.startDate, desired.isAllDay);
    // The end is given by DTEND from here on, so no DURATION may stay beside it.
    ICalProperties::removeAll(vevent, ICAL_DURATION_PROPERTY);
    icalproperty* end = propertyLike(vevent, ICAL_DTEND_PROPERTY, start);
    if (desired.isAllDay) ICalTime::write(end, vevent, allDayEndMoment(desired), true);
    else ICalTime::write(end, vevent, desired.endDate, false);
}

// Writes the fields in which `desired` differs from the VEVENT; answers
// whether anything was written.
bool writeFields(const CalendarEvent& desired, icalcomponent* vevent) {
    // Comparing with what the VEVENT reads now keeps unchanged fields as stored; an unreadable
    // VEVENT is compared with an empty event, so every field that differs from empty is written.
    auto current = ICalEventCodec::read(vevent).value_or(CalendarEvent{});
    bool changed = false;
    auto setText = [&](icalproperty_kind kind, const std::string& wanted, const std::string& stored, bool keepEmpty) {
        // With keepEmpty an equal value is skipped only while the property exists, so a missing
        // SUMMARY is written even for an empty title.
        if (wanted == stored && (!keepEmpty || icalcomponent_get_first_property(vevent, kind))) return;
        ICalProperties::setText(vevent, kind, wanted, keepEmpty);
        changed = true;
    };
    setText(ICAL_SUMMARY_PROPERTY, desired.title, current.title, true);
    setText(ICAL_LOCATION_PROPERTY, desired.location, current.location, false);
    setText(ICAL_DESCRIPTION_PROPERTY, desired.notes, current.notes, false);
    setText(ICAL_URL_PROPERTY, desired.url, current.url, false);
    bool timesChanged = desired.startDate != current.startDate || desired.endDate != current.endDate ||
                        desired.isAllDay != current.isAllDay ||
                        !icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
    if (timesChanged) writeTimes(desired, vevent);
    return changed || timesChanged;
}

}  // namespace

std::optional<CalendarEvent> ICalEventCodec::read(icalcomponent* vevent, const std::optional<icaltimetype>& occurrenceStart) {
    auto occurrences = EventOccurrences::of(vevent);
    if (!occurrences) return std::nullopt;
    return occurrenceStart ? occurrences->at(*occurrenceStart) : occurrences->event();
}

bool ICalEventCodec::apply(const CalendarEvent& desired, icalcomponent* vevent) {
    bool changed = writeFields(desired, vevent);
    if (changed) ICalProperties::revise(vevent);
    return changed;
}

ICalComponent ICalEventCodec::make(const CalendarEvent& event, const std::string& uid) {
    ICalComponent vevent(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_add_property(vevent.get(), icalproperty_new_uid(uid.c_str()));
    writeFields(event, vevent.get());
    ICalProperties::stamp(vevent.get(), true);
    return vevent;
}

const std::vector<std::string>& ICalEventCodec::namesLeftOutOfOverrides() {
    static const std::vector<std::string> names{"RRULE", "RDATE", "EXDATE", "EXRULE", "X-LIC-ERROR"};
    return names;
}

icalproperty* ICalEventCodec::recurrenceId(icalcomponent* master, const icaltimetype& originalStart) {
    icalproperty* start = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
    // The RECURRENCE-ID takes the form of the master's DTSTART, so without one there is nothing to
    // shape it after.
    if (!start) throw DomainError("CalendarStore", 5, "The event cannot be changed.");
    return ICalProperties::makeTime(ICAL_RECURRENCEID_PROPERTY, originalStart, start);
}

void ICalEventCodec::placeOverride(icalcomponent* override, icalcomponent* master, const icaltimetype& originalStart) {
    icalproperty* start = icalcomponent_get_first_property(override, ICAL_DTSTART_PROPERTY);
    if (!start) throw DomainError("CalendarStore", 5, "The event cannot be changed.");
    // The start moves to the original start of the occurrence, keeping the form the DTSTART had.
    ICalProperties::setTime(start, originalStart);
    auto occurrence = read(master, originalStart);
    // If the master yields no such occurrence, only the start moves and the copied end is left as
    // it was.
    if (!occurrence) return;
    // The end is rebuilt from the occurrence as the master reads it, so an RDATE period's own
    // length carries over.
    ICalProperties::removeAll(override, ICAL_DURATION_PROPERTY);
    icalproperty* end = propertyLike(override, ICAL_DTEND_PROPERTY, start);
    if (occurrence->isAllDay) ICalTime::write(end, override, allDayEndMoment(*occurrence), true);
    else ICalTime::write(end, override, occurrence->endDate, false);
}

void ICalEventCodec::exclude(icalcomponent* master, const icaltimetype& originalStart) {
    icalproperty* start = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
    // The EXDATE takes the form of the master's DTSTART, so it names the occurrence in the same
    // kind of time.
    icalcomponent_add_property(master, ICalProperties::makeTime(ICAL_EXDATE_PROPERTY, originalStart, start));
    ICalProperties::revise(master);
}

}  // namespace brimlet
