#pragma once

namespace brimlet {

// The kind of a calendar, with the platform's numbers. A vdir folder on this
// machine is a local calendar; the other kinds exist so callers can ask for
// them (there are no birthday calendars here).
enum class CalendarType { local = 0, calDAV = 1, exchange = 2, subscription = 3, birthday = 4 };

}  // namespace brimlet
