/*
 * Defines the tools/list entries for the calendar and reminder tools. Each local function returns
 * one Tool that holds a name, a description for the client and an input schema built with
 * ToolSchema, and make collects them. The descriptions carry rules that the schemas themselves do
 * not enforce, such as date formats, defaults and priority values. Each required list names the
 * arguments a call cannot do without, and every other argument is optional.
 */
#include "Tools/EventKitToolCatalog.h"

#include "Tools/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// The only argument is an enumeration limited to event or birthday. With no required list the
// schema has no required key, so an empty call is valid.
Tool listCalendarsDescription() {
    return {"calendar_list", "List all available calendars on the device",
            S::object({S::enumeration("calendar_type", "string",
                                      "Type of calendars to list: 'event' or 'birthday' (optional, defaults to 'event')",
                                      {"event", "birthday"})})};
}

// Title, start and end are required, and calendar, location, notes and all_day are optional. The
// dates are plain strings, so the schema accepts any text; only the description tells the client
// that a trailing Z means UTC and its absence means the device's local time.
Tool createEventDescription() {
    return {"calendar_create_event", "Create a new calendar event",
            S::object({S::property("title", "string", "Event title"),
                       S::property("start_date", "string",
                                   "Start date and time. Use '2024-01-15T10:00:00Z' for UTC time, or "
                                   "'2024-01-15T10:00:00' for local device time"),
                       S::property("end_date", "string",
                                   "End date and time. Use '2024-01-15T11:00:00Z' for UTC time, or "
                                   "'2024-01-15T11:00:00' for local device time"),
                       S::property("calendar_id", "string",
                                   "Calendar identifier (optional, uses default calendar if not specified)"),
                       S::property("location", "string", "Event location (optional)"),
                       S::property("notes", "string", "Event notes (optional)"),
                       S::property("all_day", "boolean", "Whether this is an all-day event (optional, defaults to false)")},
                      {"title", "start_date", "end_date"})};
}

// Both ends of the range are required. calendar_ids is a string array, so ToolSchema emits an
// items schema of type string.
Tool listEventsDescription() {
    return {"calendar_list_events", "List calendar events within a date range",
            S::object({S::property("start_date", "string",
                                   "Start date for filtering. Use '2024-01-15T00:00:00Z' for UTC time, or "
                                   "'2024-01-15T00:00:00' for local device time"),
                       S::property("end_date", "string",
                                   "End date for filtering. Use '2024-01-31T23:59:59Z' for UTC time, or "
                                   "'2024-01-31T23:59:59' for local device time"),
                       S::array("calendar_ids", "string",
                                "Calendar identifiers to filter events (optional, searches all calendars if not "
                                "specified)")},
                      {"start_date", "end_date"})};
}

// Only event_id is required, and each other field replaces a value only when it is given. This
// schema offers no calendar_id and no all_day, so neither can be changed through it.
Tool updateEventDescription() {
    return {"calendar_update_event", "Update an existing calendar event",
            S::object({S::property("event_id", "string", "Event identifier"),
                       S::property("title", "string", "New event title (optional)"),
                       S::property("start_date", "string",
                                   "New start date and time. Use '2024-01-15T10:00:00Z' for UTC time, or "
                                   "'2024-01-15T10:00:00' for local device time (optional)"),
                       S::property("end_date", "string",
                                   "New end date and time. Use '2024-01-15T11:00:00Z' for UTC time, or "
                                   "'2024-01-15T11:00:00' for local device time (optional)"),
                       S::property("location", "string", "New event location (optional)"),
                       S::property("notes", "string", "New event notes (optional)")},
                      {"event_id"})};
}

// Takes a single required event_id and nothing else.
Tool deleteEventDescription() {
    return {"calendar_delete_event", "Delete a calendar event",
            S::object({S::property("event_id", "string", "Event identifier")}, {"event_id"})};
}

// An object schema with no properties and no required key, the same shape that noArguments builds.
Tool listReminderListsDescription() {
    return {"reminder_list_lists", "List all reminder lists (groups) on the device", S::object({})};
}

// Only title is required. Priority is typed as an integer with no range, so the 0, 1, 5 and 9
// meanings exist only in the description.
Tool createReminderDescription() {
    return {"reminder_create", "Create a new reminder",
            S::object({S::property("title", "string", "Reminder title"),
                       S::property("list_id", "string",
                                   "Reminder list identifier (optional, uses default list if not specified)"),
                       S::property("due_date", "string",
                                   "Due date and time. Use '2024-01-15T18:00:00Z' for UTC time, or "
                                   "'2024-01-15T18:00:00' for local device time (optional)"),
                       S::property("notes", "string", "Reminder notes (optional)"),
                       S::property("priority", "integer", "Priority level (0=none, 1=high, 5=medium, 9=low) (optional)")},
                      {"title"})};
}

// Every filter is optional, so the schema has no required key. Leaving completed out is what asks
// for reminders in both states.
Tool listRemindersDescription() {
    return {"reminder_list", "List reminders with optional filtering",
            S::object({S::property("list_id", "string", "Reminder list identifier to filter by (optional)"),
                       S::property("completed", "boolean",
                                   "Filter by completion status (optional, returns all if not specified)"),
                       S::property("start_date", "string",
                                   "Start date for due date filtering. Use '2024-01-01T00:00:00Z' for UTC time, or "
                                   "'2024-01-01T00:00:00' for local device time (optional)"),
                       S::property("end_date", "string",
                                   "End date for due date filtering. Use '2024-01-31T23:59:59Z' for UTC time, or "
                                   "'2024-01-31T23:59:59' for local device time (optional)")})};
}

// Only reminder_id is required. Here list_id moves the reminder rather than filtering, and
// completed sets the state in either direction.
Tool updateReminderDescription() {
    return {"reminder_update", "Update an existing reminder",
            S::object({S::property("reminder_id", "string", "Reminder identifier"),
                       S::property("title", "string", "New reminder title (optional)"),
                       S::property("completed", "boolean", "Mark as completed/incomplete (optional)"),
                       S::property("due_date", "string",
                                   "New due date and time. Use '2024-01-15T18:00:00Z' for UTC time, or "
                                   "'2024-01-15T18:00:00' for local device time (optional)"),
                       S::property("notes", "string", "New reminder notes (optional)"),
                       S::property("priority", "integer",
                                   "New priority level (0=none, 1=high, 5=medium, 9=low) (optional)"),
                       S::property("list_id", "string",
                                   "Move reminder to a different list by providing the list identifier (optional)")},
                      {"reminder_id"})};
}

// Takes a single required reminder_id.
Tool deleteReminderDescription() {
    return {"reminder_delete", "Delete a reminder",
            S::object({S::property("reminder_id", "string", "Reminder identifier")}, {"reminder_id"})};
}

// Takes no arguments, so its schema is the same empty object as the one for listing reminder
// lists.
Tool checkPermissionsDescription() {
    return {"eventkit_check_permissions", "Check EventKit permissions for calendar and reminder access", S::object({})};
}

}  // namespace

// Returns eleven definitions in a fixed order: the five calendar tools, then the five reminder
// tools, then the permission check. Each schema is built anew on every call.
std::vector<Tool> EventKitToolCatalog::make() {
    return {listCalendarsDescription(),     createEventDescription(),    listEventsDescription(),
            updateEventDescription(),       deleteEventDescription(),    listReminderListsDescription(),
            createReminderDescription(),    listRemindersDescription(),  updateReminderDescription(),
            deleteReminderDescription(),    checkPermissionsDescription()};
}

}  // namespace brimlet
