#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Calendar/Calendar.h"
#include "Platform/Calendar/CalendarEntityType.h"
#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/Calendar/CalendarItemCache.h"
#include "Platform/Calendar/EventSearch.h"
#include "Platform/Calendar/FolderWriteLocks.h"
#include "Platform/Foundation/FreedMemory.h"
#include "Platform/Calendar/Reminder.h"
#include "Platform/Calendar/ReminderPredicate.h"
#include "Platform/Privacy/AuthorizationStatus.h"

namespace brimlet {

class AuthorizationStore;

// The user's calendars and reminder lists: iCalendar files in vdir folders
// (one folder per calendar, one ".ics" file per item), events under one root
// and reminder lists under another. Files are read through libical and
// written as their own lines with only what an edit sets changed
// (ICalDocument); every write replaces one file atomically. Identifiers are opaque
// and only ever looked up, so nothing outside the two roots is touched.
// Failures are raised as DomainError (domain "CalendarStore") whose message
// says what went wrong. Reads reuse what earlier calls parsed from unchanged
// files (see CalendarItemCache). Safe to call from any thread: reads run
// concurrently, writes to one collection run one at a time.
class CalendarStore {
public:
    struct Folders {
        std::filesystem::path events;
        std::filesystem::path reminders;
    };

    CalendarStore(Folders folders, AuthorizationStore& authorization);

    // $BRIMLET_CALENDARS_DIR and $BRIMLET_REMINDERS_DIR, or "brimlet/calendars"
    // and "brimlet/reminders" under $XDG_DATA_HOME.
    static Folders foldersFromEnvironment();
    // The store over those folders with the shared permission record.
    static std::shared_ptr<CalendarStore> fromEnvironment();

    const Folders& folders() const { return folders_; }

    // Access: the status recorded for "calendars" (events) or "reminders".
    AuthorizationStatus authorizationStatus(CalendarEntityType type) const;
    // Asks the user while undetermined; true only for full access.
    bool requestFullAccess(CalendarEntityType type);

    // Calendars of one kind, ordered by title.
    std::vector<Calendar> calendars(CalendarEntityType type) const;
    std::optional<Calendar> calendarWithIdentifier(const std::string& identifier) const;
    // The first writable calendar of the kind; when the root holds no calendar
    // at all, one is made ("Calendar" or "Reminders").
    std::optional<Calendar> defaultCalendarForNewEvents();
    std::optional<Calendar> defaultCalendarForNewReminders();

    // A search for events looks at most this far past its start: an end
    // further out counts as the start plus four years (calendar years, in UTC).
    static constexpr std::chrono::years searchSpan{4};
    // A recurring event answers at most this many occurrences to one search,
    // its first ones. A daily rule gives about 1,461 inside the search span,
    // so only rules finer than daily (hourly, minutely, secondly: 86,400 a
    // day) reach it, and an answer stays bounded whatever the rules.
    static constexpr std::size_t maximumOccurrencesPerSearch = 1500;
    // A search answers at most this many events and occurrences in all, the
    // first ones in its order, so the answer stays bounded however many
    // recurring events there are: about 3 MB of answer text. Ten events a
    // day for the whole search span (14,610) reach it; a listing cut there
    // says where it stopped, and a search from that moment on goes further.
    static constexpr std::size_t maximumEventsPerSearch = 10000;

    // Events and occurrences of recurring events that overlap [start, end] in
    // the given calendars (none for an empty list), ordered by start (then
    // title and identifier); within the search span, with at most
    // maximumOccurrencesPerSearch occurrences of each recurring event and
    // maximumEventsPerSearch events in all; with where the search stopped and
    // whether it left events out.
    EventSearch searchEvents(std::chrono::sys_seconds start, std::chrono::sys_seconds end,
                             const std::vector<Calendar>& calendars) const;
    // The events of searchEvents alone.
    std::vector<CalendarEvent> events(std::chrono::sys_seconds start, std::chrono::sys_seconds end,
                                      const std::vector<Calendar>& calendars) const;
    // The end a search from `start` to `end` uses.
    static std::chrono::sys_seconds searchEnd(std::chrono::sys_seconds start, std::chrono::sys_seconds end);
    std::optional<CalendarEvent> eventWithIdentifier(const std::string& identifier) const;
    // Saves a new event (empty identifier) or changes an existing event or one
    // occurrence only; answers the event as stored.
    CalendarEvent saveEvent(const CalendarEvent& event);
    // Removes an event, or one occurrence only.
    void removeEvent(const CalendarEvent& event);

    std::vector<Reminder> reminders(const ReminderPredicate& predicate) const;
    std::optional<Reminder> reminderWithIdentifier(const std::string& identifier) const;
    // Saves a new reminder or changes one, moving it when its list changed;
    // answers the reminder as stored (a moved reminder has a new identifier).
    Reminder saveReminder(const Reminder& reminder);
    void removeReminder(const Reminder& reminder);

private:
    std::optional<Calendar> defaultCalendar(CalendarEntityType type);
    std::optional<CalendarEvent> findEvent(const std::string& identifier) const;
    std::optional<Reminder> findReminder(const std::string& identifier) const;

    Folders folders_;
    AuthorizationStore* authorization_;
    mutable CalendarItemCache cache_;
    FolderWriteLocks writeLocks_;
    mutable FreedMemory freedMemory_;
};

}  // namespace brimlet
