#pragma once

namespace brimlet {

// What a calendar holds: events, or reminders (a reminder list).
enum class CalendarEntityType { event, reminder };

}  // namespace brimlet
