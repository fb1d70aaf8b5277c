#pragma once

#include <string>

#include "Platform/Calendar/Calendar.h"
#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/Calendar/Reminder.h"
#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The answer objects of the calendar and reminders tools for one calendar,
// reminder list, event or reminder.
class EventKitDictionaries {
public:
    static JSONObject calendarDictionary(const Calendar& calendar);
    static JSONObject reminderListDictionary(const Calendar& calendar);
    static JSONObject eventDictionary(const CalendarEvent& event, const std::string& calendarTitle);
    static JSONObject reminderDictionary(const Reminder& reminder, const std::string& listTitle);
    // A reminder's due date as shown: the moment its components denote in the
    // current zone as date text, or the empty string.
    static std::string dueDateText(const Reminder& reminder);
};

}  // namespace brimlet
