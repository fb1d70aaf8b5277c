/*
 * Turns calendars, events and reminders into the JSON objects the calendar and reminder tools
 * answer with. calendarDictionary extends reminderListDictionary, so the keys they share stay
 * identical. Event dates go through DateText::local, and a reminder's due date is rebuilt from its
 * components in the local time zone first.
 */
#include "Tools/Calendar/EventKitDictionaries.h"

#include <charconv>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/LocalTimeZone.h"
#include "Tools/Common/DateText.h"

namespace brimlet {
namespace {

JSONArray colorArray(const Calendar& calendar) {
    JSONArray components;
    // Each colour component, in the calendar's order, goes through DecimalText::widened before it
    // enters the array.
    for (float value : calendar.colorComponents) components.emplace_back(DecimalText::widened(value));
    return components;
}

}  // namespace

JSONObject EventKitDictionaries::calendarDictionary(const Calendar& calendar) {
    // Starts from the reminder-list keys, so a calendar object has id, title, color and
    // allowsContentModifications plus type.
    JSONObject dictionary = reminderListDictionary(calendar);
    // The enum's integer value, so the JSON holds a number rather than a name.
    dictionary["type"] = static_cast<int>(calendar.type);
    return dictionary;
}

JSONObject EventKitDictionaries::reminderListDictionary(const Calendar& calendar) {
    return {{"id", calendar.identifier},
            {"title", calendar.title},
            {"color", colorArray(calendar)},
            {"allowsContentModifications", calendar.allowsContentModifications}};
}

JSONObject EventKitDictionaries::eventDictionary(const CalendarEvent& event, const std::string& calendarTitle) {
    return {{"id", event.identifier},
            {"title", event.title},
            {"start_date", DateText::local(event.startDate)},
            {"end_date", DateText::local(event.endDate)},
            {"location", event.location},
            {"notes", event.notes},
            {"all_day", event.isAllDay},
            {"calendar", calendarTitle}};
}

JSONObject EventKitDictionaries::reminderDictionary(const Reminder& reminder, const std::string& listTitle) {
    return {{"id", reminder.identifier},
            {"title", reminder.title},
            {"completed", reminder.isCompleted},
            {"due_date", dueDateText(reminder)},
            {"notes", reminder.notes},
            {"priority", static_cast<std::int64_t>(reminder.priority)},
            {"list", listTitle}};
}

std::string EventKitDictionaries::dueDateText(const Reminder& reminder) {
    // Without due components the key still appears, holding an empty string rather than being left
    // out.
    if (!reminder.dueDateComponents) return "";
    const auto& due = *reminder.dueDateComponents;
    // A missing hour or minute counts as 0 and seconds are always 0, so a due day with no time
    // becomes midnight of that day, local time.
    auto moment = LocalTimeZone::moment({due.year, due.month, due.day, due.hour.value_or(0), due.minute.value_or(0), 0});
    // When no moment comes back for the components, the due date is an empty string, as if none
    // were set.
    return moment ? DateText::local(*moment) : "";
}

}  // namespace brimlet
