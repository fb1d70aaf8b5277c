#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Calendar/Calendar.h"
#include "Platform/Calendar/CalendarEntityType.h"
#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/Calendar/CalendarItemCache.h"
#include "Platform/Calendar/EventChanges.h"
#include "Platform/Calendar/EventSearch.h"
#include "Platform/Calendar/FolderWriteLocks.h"
#include "Platform/Calendar/Reminder.h"
#include "Platform/Calendar/ReminderChanges.h"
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
// concurrently, writes to one collection run one at a time, each over its
// whole read, change and write, so an edit reads what the one before it
// wrote. An edit sets only the fields its caller gives (EventChanges,
// ReminderChanges) and replaces a file only while it is the version the edit
// read (CalendarFileVersion): when another program wrote it meanwhile, the
// edit is made again on the file as it is now, and refused with nothing
// written once that has happened maximumEditAttempts times.
class CalendarStore {
public:
    struct Folders {
        std::filesystem::path events;
        std::filesystem::path reminders;
    };

    // Seams for tests that order a scene by a step of an edit (set them
    // while no edit runs).
    struct EditHooks {
        // Called with an item file an edit has read and changed, just before
        // it checks that the file is still the version it read and replaces
        // (or removes) it.
        std::function<void(const std::filesystem::path&)> beforeReplace;
        // Called with a collection folder whose write lock another edit
        // holds, just before an edit waits for it.
        std::function<void(const std::filesystem::path&)> waitingForFolder;
        // Called with an item file that the check before a replace has just
        // read, before it looks at the file's path once more.
        std::function<void(const std::filesystem::path&)> checkRead;
    };

    // The code of the error that says an identifier names no item.
    static constexpr long itemNotFoundCode = 7;
    // How many times an edit is made on a file that another program keeps
    // writing before it is refused.
    static constexpr int maximumEditAttempts = 3;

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
    // Saves a new event (empty identifier), or sets every field a caller can
    // set of an existing event or of one occurrence only (updateEvent);
    // answers the event as stored.
    CalendarEvent saveEvent(const CalendarEvent& event);
    // Sets the fields given of an event, or of one occurrence only; answers
    // the event as stored. An identifier that names no event, or more than
    // one (two files of its calendar with one UID), is refused.
    CalendarEvent updateEvent(const std::string& identifier, const EventChanges& changes);
    // Removes an event, or one occurrence only; refused as updateEvent is.
    void removeEvent(const std::string& identifier);
    void removeEvent(const CalendarEvent& event);

    std::vector<Reminder> reminders(const ReminderPredicate& predicate) const;
    std::optional<Reminder> reminderWithIdentifier(const std::string& identifier) const;
    // Saves a new reminder, or sets every field of an existing one
    // (updateReminder); answers the reminder as stored.
    Reminder saveReminder(const Reminder& reminder);
    // Sets the fields given of a reminder, moving it when a list is given
    // that it is not in; answers the reminder as stored (a moved reminder has
    // a new identifier). Refused as updateEvent is.
    Reminder updateReminder(const std::string& identifier, const ReminderChanges& changes);
    void removeReminder(const std::string& identifier);
    void removeReminder(const Reminder& reminder);

    void setEditHooks(EditHooks hooks);

private:
    std::optional<Calendar> defaultCalendar(CalendarEntityType type);
    std::optional<CalendarEvent> findEvent(const std::string& identifier) const;
    std::optional<Reminder> findReminder(const std::string& identifier) const;

    Folders folders_;
    AuthorizationStore* authorization_;
    mutable CalendarItemCache cache_;
    FolderWriteLocks writeLocks_;
    EditHooks editHooks_;
};

}  // namespace brimlet
