/*
 * Runs the calendar and reminder tools against a CalendarStore held through a shared pointer. Each
 * execute method reads its arguments, checks access for events or reminders, checks dates and
 * priority, calls the store, and turns the store's result or thrown error into a ToolResult.
 * allTools and bodyFor both read EventKitToolCatalog::rows, so the advertised tools and the
 * dispatch follow one table. ensureAccess may request full access when the status is not yet
 * determined. A store error counts as "not found" only by its domain and code, and any other error
 * becomes a generic failure text.
 */
#include "Tools/Calendar/EventKitTools.h"

#include <functional>
#include <map>

#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Calendar/EventSearch.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/LocalTimeZone.h"
#include "Tools/Calendar/EventKitDictionaries.h"
#include "Tools/Calendar/EventKitToolCatalog.h"
#include "Tools/Common/DateText.h"
#include "Tools/Common/ToolAnswer.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolRow.h"

namespace brimlet {
namespace {

using Clock = std::chrono::sys_seconds;

// Refusal texts shared by several tools. The three date refusals differ only in their example
// times, which match the examples in each tool's schema.
const std::string eventsRefusal =
    "Permission denied for calendar events. Please grant permission in System Preferences.";
const std::string remindersRefusal = "Permission denied for reminders. Please grant permission in System Preferences.";
const std::string eventDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T10:00:00Z' for UTC or '2024-01-15T10:00:00' for "
    "local time)";
const std::string rangeDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T00:00:00Z' for UTC or '2024-01-15T00:00:00' for "
    "local time)";
const std::string dueDateRefusal =
    "Invalid date format. Use ISO 8601 format (e.g., '2024-01-15T18:00:00Z' for UTC or '2024-01-15T18:00:00' for "
    "local time)";
const std::string priorityRefusal = "Invalid priority. Use an integer from 0 to 9 (0=none, 1=high, 5=medium, 9=low)";

// Turns an access status into the word the permission check reports. The default case covers any
// status outside the five named ones.
std::string statusWord(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::notDetermined: return "notDetermined";
    case AuthorizationStatus::restricted: return "restricted";
    case AuthorizationStatus::denied: return "denied";
    case AuthorizationStatus::fullAccess: return "fullAccess";
    case AuthorizationStatus::writeOnly: return "writeOnly";
    default: return "unknown";
    }
}

// A date argument: absent, a moment, or a text that does not parse.
struct DateArgument {
    // True when the argument was given as a string. In that case an empty moment means the text
    // did not parse.
    bool present = false;
    std::optional<Clock> moment;
    // An absent argument is never invalid. Only a given text that fails to parse is.
    bool isInvalid() const { return present && !moment; }
};

// When the reader yields no string, the default value counts as absent. Otherwise the parse result
// is kept, even when it is empty.
DateArgument readDate(const ToolArgumentReader& reader, const std::string& name) {
    auto text = reader.string(name);
    if (!text) return {};
    return {true, DateText::parse(*text)};
}

// Maps each calendar identifier to its title. If identifiers repeat, the last calendar's title
// wins. Callers look titles up with operator[], so an unknown identifier yields an empty title.
std::map<std::string, std::string> titlesByIdentifier(const std::vector<Calendar>& calendars) {
    std::map<std::string, std::string> titles;
    for (const auto& calendar : calendars) titles[calendar.identifier] = calendar.title;
    return titles;
}

// Returns an empty title when the store has no calendar with this identifier.
std::string titleOf(const CalendarStore& store, const std::string& identifier) {
    auto calendar = store.calendarWithIdentifier(identifier);
    return calendar ? calendar->title : "";
}

// Turns a moment into local wall-clock components in the current zone, dropping the seconds. For
// example, 2024-01-15T18:00:00Z in a zone one hour ahead of UTC gives 2024-01-15 19:00. When the
// zone yields no fields, this throws before the store is called.
DateComponents dueComponents(Clock moment) {
    auto fields = LocalTimeZone::fields(moment);
    if (!fields) throw DomainError("EventKitTools", 1, "The due date cannot be stored.");
    const auto& local = fields->dateTime;
    return {local.year, local.month, local.day, local.hour, local.minute};
}

// The range is inclusive: 0 and 9 pass, while -1 and 10 fail.
bool isValidPriority(std::int64_t priority) { return priority >= 0 && priority <= 9; }

// Whether the store said that an identifier names no item.
bool isNotFound(const std::exception& error) {
    // Only a DomainError from the "CalendarStore" domain with the item-not-found code counts. Any
    // other error, including a DomainError from another domain, does not.
    auto* failure = dynamic_cast<const DomainError*>(&error);
    return failure && failure->domain() == "CalendarStore" && failure->code() == CalendarStore::itemNotFoundCode;
}

}  // namespace

// Takes the store from the environment. The other constructor lets a caller supply the store
// instead.
EventKitTools::EventKitTools() : eventStore_(CalendarStore::fromEnvironment()) {}

EventKitTools::EventKitTools(std::shared_ptr<CalendarStore> eventStore) : eventStore_(std::move(eventStore)) {}

// Built once on the first call from the catalog's joined rows, so the definitions keep the
// catalog's order.
const std::vector<Tool>& EventKitTools::allTools() {
    static const std::vector<Tool> tools = toolDefinitions(EventKitToolCatalog::rows());
    return tools;
}

// bindTool pairs this instance with the catalog row named by toolName, so dispatch uses the same
// table as allTools.
ToolBody EventKitTools::bodyFor(std::string_view toolName) const {
    return bindTool(*this, EventKitToolCatalog::rows(), toolName);
}

// Only full access passes. A write-only, denied or restricted status fails at once. An
// undetermined status asks the store for full access and returns its answer.
bool EventKitTools::ensureAccess(CalendarEntityType type) const {
    switch (eventStore_->authorizationStatus(type)) {
    case AuthorizationStatus::fullAccess: return true;
    case AuthorizationStatus::notDetermined: return eventStore_->requestFullAccess(type);
    default: return false;
    }
}

// MARK: - Calendars and events

ToolResult EventKitTools::executeListCalendars(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    // Any text other than "birthday" also lists the non-birthday calendars, but that text appears
    // in the headline and in the refusal.
    std::string calendarType = reader.string("calendar_type").value_or("event");
    if (!ensureAccess(CalendarEntityType::event)) {
        return ToolResult::failure("Permission denied for " + calendarType +
                                   " calendars. Please grant permission in System Preferences.");
    }
    JSONArray calendars;
    for (const auto& calendar : eventStore_->calendars(CalendarEntityType::event)) {
        bool isBirthday = calendar.type == CalendarType::birthday;
        // The test keeps calendars whose birthday flag matches the request: "birthday" keeps only
        // birthday calendars, and anything else keeps all the others.
        if (isBirthday == (calendarType == "birthday")) calendars.push_back(EventKitDictionaries::calendarDictionary(calendar));
    }
    std::string headline = "Found " + std::to_string(calendars.size()) + " " + calendarType + " calendars:";
    // The count is cast to a signed 64-bit value for the JSON object.
    auto count = static_cast<std::int64_t>(calendars.size());
    return ToolAnswer::headlineWithJSON(headline, JSONObject{{"calendars", std::move(calendars)}, {"count", count}});
}

ToolResult EventKitTools::executeCreateEvent(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto title = reader.string("title");
    auto startText = reader.string("start_date");
    auto endText = reader.string("end_date");
    // An empty argument set gets the same missing-parameters text as one that lacks a required
    // string.
    if (reader.isEmpty() || !title || !startText || !endText)
        return ToolResult::failure("Missing required parameters: title, start_date, end_date");
    // Access is checked before the dates, so a refused permission is reported ahead of a bad date.
    if (!ensureAccess(CalendarEntityType::event)) return ToolResult::failure(eventsRefusal);
    auto start = DateText::parse(*startText);
    auto end = DateText::parse(*endText);
    // Only parsing is checked here; the code does not compare the start with the end.
    if (!start || !end) return ToolResult::failure(eventDateRefusal);

    CalendarEvent event;
    event.title = *title;
    event.startDate = *start;
    event.endDate = *end;
    event.isAllDay = reader.boolean("all_day").value_or(false);
    event.location = reader.string("location").value_or("");
    event.notes = reader.string("notes").value_or("");
    std::optional<Calendar> calendar;
    // A given calendar_id that names no calendar fails with "Failed to find calendar" and does not
    // fall back to the default calendar.
    if (auto calendarIdentifier = reader.string("calendar_id"))
        calendar = eventStore_->calendarWithIdentifier(*calendarIdentifier);
    else
        calendar = eventStore_->defaultCalendarForNewEvents();
    if (!calendar) return ToolResult::failure("Failed to find calendar");
    event.calendarIdentifier = calendar->identifier;

    // The answer is built from what the store returns, so the event identifier is the one the
    // store assigned.
    CalendarEvent saved;
    try {
        saved = eventStore_->saveEvent(event);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to create event: " + localizedDescription(error));
    }
    // The calendar title is looked up again by the saved identifier and is empty if that lookup
    // finds nothing.
    return ToolAnswer::headlineWithJSON("Event created successfully:",
                                        JSONObject{{"event_id", saved.identifier},
                                                   {"title", saved.title},
                                                   {"calendar", titleOf(*eventStore_, saved.calendarIdentifier)},
                                                   {"start_date", DateText::local(saved.startDate)},
                                                   {"end_date", DateText::local(saved.endDate)}});
}

ToolResult EventKitTools::executeListEvents(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto startText = reader.string("start_date");
    auto endText = reader.string("end_date");
    if (reader.isEmpty() || !startText || !endText)
        return ToolResult::failure("Missing required parameters: start_date, end_date");
    if (!ensureAccess(CalendarEntityType::event)) return ToolResult::failure(eventsRefusal);
    auto start = DateText::parse(*startText);
    auto end = DateText::parse(*endText);
    if (!start || !end) return ToolResult::failure(rangeDateRefusal);

    std::vector<Calendar> allCalendars = eventStore_->calendars(CalendarEntityType::event);
    std::vector<Calendar> searched;
    // Identifiers that name no calendar are dropped without an error.
    if (auto identifiers = reader.strings("calendar_ids")) {
        for (const auto& identifier : *identifiers)
            if (auto calendar = eventStore_->calendarWithIdentifier(identifier)) searched.push_back(*calendar);
    } else {
        searched = allCalendars;
    }
    // Titles come from every event calendar, not only the ones searched.
    auto titles = titlesByIdentifier(allCalendars);
    EventSearch search = eventStore_->searchEvents(*start, *end, searched);
    JSONArray events;
    events.reserve(search.events.size());
    for (const auto& event : search.events)
        events.push_back(EventKitDictionaries::eventDictionary(event, titles[event.calendarIdentifier]));
    // Releases the store's events once they have been copied into JSON. Only the search's end and
    // truncation flag are used afterwards.
    search.events = {};
    std::string headline = "Found " + std::to_string(events.size()) + " events:";
    auto count = static_cast<std::int64_t>(events.size());
    // Besides the events, where the search stopped (the end asked for, or
    // earlier when the store's window or total cut it) and whether events of
    // the span searched were left out.
    return ToolAnswer::headlineWithJSON(headline, JSONObject{{"events", std::move(events)},
                                                             {"count", count},
                                                             {"search_end_date", DateText::local(search.end)},
                                                             {"truncated", search.truncated}});
}

ToolResult EventKitTools::executeUpdateEvent(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto identifier = reader.string("event_id");
    if (reader.isEmpty() || !identifier) return ToolResult::failure("Missing required parameter: event_id");
    if (!ensureAccess(CalendarEntityType::event)) return ToolResult::failure(eventsRefusal);
    DateArgument start = readDate(reader, "start_date");
    DateArgument end = readDate(reader, "end_date");
    // On a bad date, the event is looked up first, so a missing event is reported before the date
    // refusal.
    if (start.isInvalid() || end.isInvalid()) {
        // An event that does not exist is said so first.
        std::optional<CalendarEvent> event;
        try {
            // A failed lookup is reported as a failed update with the store's own description.
            event = eventStore_->eventWithIdentifier(*identifier);
        } catch (const std::exception& error) {
            return ToolResult::failure("Failed to update event: " + localizedDescription(error));
        }
        if (!event) return ToolResult::failure("Event not found with ID: " + *identifier);
        return ToolResult::failure(eventDateRefusal);
    }

    // Only what the call sets is changed, on the event as its file holds it
    // when the change is made.
    EventChanges changes{reader.string("title"), start.moment, end.moment, reader.string("location"),
                         reader.string("notes")};
    // A date that failed to parse never reaches this point, and absent values leave their fields
    // unchanged.
    CalendarEvent saved;
    try {
        saved = eventStore_->updateEvent(*identifier, changes);
    } catch (const std::exception& error) {
        // The store signals a missing event by throwing; that error is mapped to the same text the
        // lookup path uses.
        if (isNotFound(error)) return ToolResult::failure("Event not found with ID: " + *identifier);
        return ToolResult::failure("Failed to update event: " + localizedDescription(error));
    }
    return ToolAnswer::headlineWithJSON("Event updated successfully:",
                                        JSONObject{{"event_id", saved.identifier},
                                                   {"title", saved.title},
                                                   {"start_date", DateText::local(saved.startDate)},
                                                   {"end_date", DateText::local(saved.endDate)},
                                                   {"updated", true}});
}

ToolResult EventKitTools::executeDeleteEvent(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto identifier = reader.string("event_id");
    if (reader.isEmpty() || !identifier) return ToolResult::failure("Missing required parameter: event_id");
    if (!ensureAccess(CalendarEntityType::event)) return ToolResult::failure(eventsRefusal);
    try {
        // No existence check comes first. A missing event is known only from the store's not-found
        // error.
        eventStore_->removeEvent(*identifier);
    } catch (const std::exception& error) {
        if (isNotFound(error)) return ToolResult::failure("Event not found with ID: " + *identifier);
        return ToolResult::failure("Failed to delete event: " + localizedDescription(error));
    }
    return ToolAnswer::headlineWithJSON("Event deleted successfully:",
                                        JSONObject{{"event_id", *identifier}, {"deleted", true}});
}

// MARK: - Reminder lists and reminders

ToolResult EventKitTools::executeListReminderLists() const {
    // This tool reads no arguments. It checks reminder access and lists every reminder list.
    if (!ensureAccess(CalendarEntityType::reminder)) return ToolResult::failure(remindersRefusal);
    JSONArray lists;
    for (const auto& list : eventStore_->calendars(CalendarEntityType::reminder))
        lists.push_back(EventKitDictionaries::reminderListDictionary(list));
    std::string headline = "Found " + std::to_string(lists.size()) + " reminder lists:";
    auto count = static_cast<std::int64_t>(lists.size());
    return ToolAnswer::headlineWithJSON(headline, JSONObject{{"reminder_lists", std::move(lists)}, {"count", count}});
}

ToolResult EventKitTools::executeCreateReminder(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto title = reader.string("title");
    if (reader.isEmpty() || !title) return ToolResult::failure("Missing required parameter: title");
    if (!ensureAccess(CalendarEntityType::reminder)) return ToolResult::failure(remindersRefusal);

    Reminder reminder;
    reminder.title = *title;
    std::optional<Calendar> list;
    // A given list_id that names no list fails and does not fall back to the default list.
    if (auto listIdentifier = reader.string("list_id")) list = eventStore_->calendarWithIdentifier(*listIdentifier);
    else list = eventStore_->defaultCalendarForNewReminders();
    if (!list) return ToolResult::failure("Failed to find reminder list");
    reminder.calendarIdentifier = list->identifier;
    // The due date is read after the list is found, so a missing list is reported before a bad
    // date.
    DateArgument due = readDate(reader, "due_date");
    if (due.isInvalid()) return ToolResult::failure(dueDateRefusal);
    // The due date is stored as local wall-clock components, not as a moment.
    if (due.moment) reminder.dueDateComponents = dueComponents(*due.moment);
    reminder.notes = reader.string("notes").value_or("");
    // When no priority is given, the Reminder keeps its default priority.
    if (auto priority = reader.integer("priority")) {
        if (!isValidPriority(*priority)) return ToolResult::failure(priorityRefusal);
        reminder.priority = static_cast<long>(*priority);
    }

    Reminder saved;
    try {
        saved = eventStore_->saveReminder(reminder);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to create reminder: " + localizedDescription(error));
    }
    return ToolAnswer::headlineWithJSON("Reminder created successfully:",
                                        JSONObject{{"reminder_id", saved.identifier},
                                                   {"title", saved.title},
                                                   {"list", titleOf(*eventStore_, saved.calendarIdentifier)},
                                                   {"due_date", EventKitDictionaries::dueDateText(saved)},
                                                   {"priority", static_cast<std::int64_t>(saved.priority)}});
}

ToolResult EventKitTools::executeListReminders(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    if (!ensureAccess(CalendarEntityType::reminder)) return ToolResult::failure(remindersRefusal);
    DateArgument start = readDate(reader, "start_date");
    DateArgument end = readDate(reader, "end_date");
    // Either date failing to parse rejects the call, even when the other date is absent.
    if (start.isInvalid() || end.isInvalid()) return ToolResult::failure(rangeDateRefusal);

    std::vector<Calendar> allLists = eventStore_->calendars(CalendarEntityType::reminder);
    ReminderPredicate predicate;
    // A list_id that names no list adds no identifier to the predicate. Without list_id, every
    // reminder list is added.
    if (auto listIdentifier = reader.string("list_id")) {
        if (auto list = eventStore_->calendarWithIdentifier(*listIdentifier))
            predicate.calendarIdentifiers.push_back(list->identifier);
    } else {
        for (const auto& list : allLists) predicate.calendarIdentifiers.push_back(list.identifier);
    }
    auto completed = reader.boolean("completed");
    // The window applies only when both dates parsed; a single date is ignored.
    bool windowed = start.moment && end.moment;
    auto titles = titlesByIdentifier(allLists);
    JSONArray reminders;
    for (const auto& reminder : eventStore_->reminders(predicate)) {
        // When completed is absent, both finished and open reminders are kept.
        if (completed && reminder.isCompleted != *completed) continue;
        if (windowed) {
            const auto& due = reminder.dueDateComponents;
            // The stored components are turned back into a moment in the current zone, with a
            // missing hour or minute counted as 0. For example, a due day of 2024-01-15 with no
            // time becomes local midnight.
            auto moment = due ? LocalTimeZone::moment({due->year, due->month, due->day, due->hour.value_or(0),
                                                       due->minute.value_or(0), 0})
                              : std::nullopt;
            // Both bounds are inclusive. In a windowed call, a reminder with no due date, or whose
            // components give no moment, is dropped.
            if (!moment || *moment < *start.moment || *moment > *end.moment) continue;
        }
        reminders.push_back(EventKitDictionaries::reminderDictionary(reminder, titles[reminder.calendarIdentifier]));
    }
    std::string headline = "Found " + std::to_string(reminders.size()) + " reminders:";
    auto count = static_cast<std::int64_t>(reminders.size());
    return ToolAnswer::headlineWithJSON(headline, JSONObject{{"reminders", std::move(reminders)}, {"count", count}});
}

ToolResult EventKitTools::executeUpdateReminder(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto identifier = reader.string("reminder_id");
    if (reader.isEmpty() || !identifier) return ToolResult::failure("Missing required parameter: reminder_id");
    if (!ensureAccess(CalendarEntityType::reminder)) return ToolResult::failure(remindersRefusal);

    // Only what the call sets is changed, on the reminder as its file holds
    // it when the change is made.
    ReminderChanges changes;
    changes.title = reader.string("title");
    changes.isCompleted = reader.boolean("completed");
    // Holds the first problem found. The priority and list checks are skipped once a problem is
    // set, so only one refusal is ever reported.
    std::optional<std::string> refusal;
    DateArgument due = readDate(reader, "due_date");
    if (due.isInvalid()) refusal = dueDateRefusal;
    // A parsed due date becomes local components here and can throw, even though the call may
    // still be refused later.
    if (due.moment) changes.dueDateComponents = dueComponents(*due.moment);
    changes.notes = reader.string("notes");
    if (auto priority = reader.integer("priority"); priority && !refusal) {
        if (!isValidPriority(*priority)) refusal = priorityRefusal;
        else changes.priority = static_cast<long>(*priority);
    }
    if (auto listIdentifier = reader.string("list_id"); listIdentifier && !refusal) {
        auto list = eventStore_->calendarWithIdentifier(*listIdentifier);
        // The list is checked in this order: missing, read-only, then not a reminder list. The
        // number in the last text is the list's raw calendar type value.
        if (!list) refusal = "List not found with ID: " + *listIdentifier;
        else if (!list->allowsContentModifications)
            refusal = "Cannot modify reminders in this list. List is read-only.";
        else if (list->entityType != CalendarEntityType::reminder)
            refusal = "Invalid list: This is not a reminder list. Found calendar type: " +
                      std::to_string(static_cast<int>(list->type));
        else changes.calendarIdentifier = list->identifier;
    }
    // A reminder that does not exist is said so first.
    if (refusal) {
        // Before any refusal is returned, the reminder is looked up, so a missing reminder is
        // reported first.
        std::optional<Reminder> reminder;
        try {
            reminder = eventStore_->reminderWithIdentifier(*identifier);
        } catch (const std::exception& error) {
            return ToolResult::failure("Failed to update reminder: " + localizedDescription(error));
        }
        if (!reminder) return ToolResult::failure("Reminder not found with ID: " + *identifier);
        return ToolResult::failure(*refusal);
    }

    Reminder saved;
    try {
        // The store's update applies only the fields that are set in changes.
        saved = eventStore_->updateReminder(*identifier, changes);
    } catch (const std::exception& error) {
        // A missing reminder that the store reports while updating gets the same text as one found
        // missing by the lookup path.
        if (isNotFound(error)) return ToolResult::failure("Reminder not found with ID: " + *identifier);
        return ToolResult::failure("Failed to update reminder: " + localizedDescription(error));
    }
    return ToolAnswer::headlineWithJSON("Reminder updated successfully:",
                                        JSONObject{{"reminder_id", saved.identifier},
                                                   {"title", saved.title},
                                                   {"completed", saved.isCompleted},
                                                   {"list", titleOf(*eventStore_, saved.calendarIdentifier)},
                                                   {"list_id", saved.calendarIdentifier},
                                                   {"updated", true}});
}

ToolResult EventKitTools::executeDeleteReminder(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto identifier = reader.string("reminder_id");
    if (reader.isEmpty() || !identifier) return ToolResult::failure("Missing required parameter: reminder_id");
    if (!ensureAccess(CalendarEntityType::reminder)) return ToolResult::failure(remindersRefusal);
    try {
        // No existence check comes first. A missing reminder is known only from the store's
        // not-found error.
        eventStore_->removeReminder(*identifier);
    } catch (const std::exception& error) {
        if (isNotFound(error)) return ToolResult::failure("Reminder not found with ID: " + *identifier);
        return ToolResult::failure("Failed to delete reminder: " + localizedDescription(error));
    }
    return ToolAnswer::headlineWithJSON("Reminder deleted successfully:",
                                        JSONObject{{"reminder_id", *identifier}, {"deleted", true}});
}

// MARK: - Permissions

ToolResult EventKitTools::executeCheckPermissions() const {
    // This only reads the two statuses. Unlike ensureAccess, it never requests access.
    AuthorizationStatus events = eventStore_->authorizationStatus(CalendarEntityType::event);
    AuthorizationStatus reminders = eventStore_->authorizationStatus(CalendarEntityType::reminder);
    // The access flags are true only for full access, so a write-only status reports false.
    return ToolAnswer::headlineWithJSON("EventKit permissions status:",
                                        JSONObject{{"calendar_permission", statusWord(events)},
                                                   {"reminder_permission", statusWord(reminders)},
                                                   {"calendar_access", events == AuthorizationStatus::fullAccess},
                                                   {"reminder_access", reminders == AuthorizationStatus::fullAccess}});
}

}  // namespace brimlet
