/*
 * Builds the input schemas of the calendar and reminder tools and two constant tables whose rows
 * pair each tool name with its schema builder, the EventKitTools member that runs it, and its
 * display and error texts. The rows hold the schema builder functions rather than built schemas,
 * so each table can stay constexpr. calendarRows and reminderRows hand out one table each. rows
 * joins both tables once, calendar rows first, so every reader of the whole group sees the same
 * order.
 */
#include "Tools/Calendar/EventKitToolCatalog.h"

#include <iterator>
#include <vector>

#include "Tools/Calendar/EventKitTools.h"
#include "Tools/Common/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// No property is required here; when calendar_type is absent, executeListCalendars lists "event"
// calendars.
JSONValue listCalendarsSchema() {
    return S::object({S::enumeration("calendar_type", "string",
                                     "Type of calendars to list: 'event' or 'birthday' (optional, defaults to 'event')",
                                     {"event", "birthday"})});
}

// Only title and the two dates are required. The two date forms named in the descriptions, with a
// trailing Z for UTC or without it for local time, are the texts the tool body passes to
// DateText::parse. A text it cannot read gets the event date refusal.
JSONValue createEventSchema() {
    return S::object({S::property("title", "string", "Event title"),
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
                     {"title", "start_date", "end_date"});
}

// Only the two dates are required. When calendar_ids is given, the body skips any identifier that
// names no calendar instead of failing; when it is absent, every event calendar is searched.
JSONValue listEventsSchema() {
    return S::object({S::property("start_date", "string",
                                  "Start date for filtering. Use '2024-01-15T00:00:00Z' for UTC time, or "
                                  "'2024-01-15T00:00:00' for local device time"),
                      S::property("end_date", "string",
                                  "End date for filtering. Use '2024-01-31T23:59:59Z' for UTC time, or "
                                  "'2024-01-31T23:59:59' for local device time"),
                      S::array("calendar_ids", "string",
                               "Calendar identifiers to filter events (optional, searches all calendars if not "
                               "specified)")},
                     {"start_date", "end_date"});
}

// Only event_id is required. Each other property left out keeps that field of the event as it is,
// because the body passes absent values through as empty changes.
JSONValue updateEventSchema() {
    return S::object({S::property("event_id", "string", "Event identifier"),
                      S::property("title", "string", "New event title (optional)"),
                      S::property("start_date", "string",
                                  "New start date and time. Use '2024-01-15T10:00:00Z' for UTC time, or "
                                  "'2024-01-15T10:00:00' for local device time (optional)"),
                      S::property("end_date", "string",
                                  "New end date and time. Use '2024-01-15T11:00:00Z' for UTC time, or "
                                  "'2024-01-15T11:00:00' for local device time (optional)"),
                      S::property("location", "string", "New event location (optional)"),
                      S::property("notes", "string", "New event notes (optional)")},
                     {"event_id"});
}

// The single required identifier is passed straight to the store's remove call.
JSONValue deleteEventSchema() {
    return S::object({S::property("event_id", "string", "Event identifier")}, {"event_id"});
}

// The body accepts any priority from 0 to 9, not only the four values listed in the description,
// so 3 is stored and 10 is refused.
JSONValue createReminderSchema() {
    return S::object({S::property("title", "string", "Reminder title"),
                      S::property("list_id", "string",
                                  "Reminder list identifier (optional, uses default list if not specified)"),
                      S::property("due_date", "string",
                                  "Due date and time. Use '2024-01-15T18:00:00Z' for UTC time, or "
                                  "'2024-01-15T18:00:00' for local device time (optional)"),
                      S::property("notes", "string", "Reminder notes (optional)"),
                      S::property("priority", "integer", "Priority level (0=none, 1=high, 5=medium, 9=low) (optional)")},
                     {"title"});
}

// Nothing is required. The body applies the due date window only when both dates are given and
// parse, but it still rejects either one alone if its text does not parse.
JSONValue listRemindersSchema() {
    return S::object({S::property("list_id", "string", "Reminder list identifier to filter by (optional)"),
                      S::property("completed", "boolean",
                                  "Filter by completion status (optional, returns all if not specified)"),
                      S::property("start_date", "string",
                                  "Start date for due date filtering. Use '2024-01-01T00:00:00Z' for UTC time, or "
                                  "'2024-01-01T00:00:00' for local device time (optional)"),
                      S::property("end_date", "string",
                                  "End date for due date filtering. Use '2024-01-31T23:59:59Z' for UTC time, or "
                                  "'2024-01-31T23:59:59' for local device time (optional)")});
}

// When list_id is given, the body refuses a list that does not exist, is read-only, or is not a
// reminder list, in that order. Only the first problem found is reported.
JSONValue updateReminderSchema() {
    return S::object({S::property("reminder_id", "string", "Reminder identifier"),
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
                     {"reminder_id"});
}

// The single required identifier is passed straight to the store's remove call.
JSONValue deleteReminderSchema() {
    return S::object({S::property("reminder_id", "string", "Reminder identifier")}, {"reminder_id"});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else. The calendar feature's tools come first,
// then the reminders feature's (with the permission check, which the
// reminders panel shows).
constexpr ToolRow<EventKitTools> calendarTools[] = {
    {.name = "calendar_list",
     .description = "List all available calendars on the device",
     .inputSchema = listCalendarsSchema,
     .body = &EventKitTools::executeListCalendars,
     .emoji = "📅",
     .errorPrefix = "Error listing calendars: ",
     .errorLogText = "❌ Calendar list error: ",
     .displayText = "List all calendars"},
    {.name = "calendar_create_event",
     .description = "Create a new calendar event",
     .inputSchema = createEventSchema,
     .body = &EventKitTools::executeCreateEvent,
     .emoji = "📅",
     .errorPrefix = "Error creating event: ",
     .errorLogText = "❌ Create event error: ",
     .displayText = "Create a new calendar event"},
    {.name = "calendar_list_events",
     .description = "List calendar events within a date range",
     .inputSchema = listEventsSchema,
     .body = &EventKitTools::executeListEvents,
     .emoji = "📅",
     .errorPrefix = "Error listing events: ",
     .errorLogText = "❌ List events error: ",
     .displayText = "List calendar events within a date range"},
    {.name = "calendar_update_event",
     .description = "Update an existing calendar event",
     .inputSchema = updateEventSchema,
     .body = &EventKitTools::executeUpdateEvent,
     .emoji = "📅",
     .errorPrefix = "Error updating event: ",
     .errorLogText = "❌ Update event error: ",
     .displayText = "Update an existing calendar event"},
    {.name = "calendar_delete_event",
     .description = "Delete a calendar event",
     .inputSchema = deleteEventSchema,
     .body = &EventKitTools::executeDeleteEvent,
     .emoji = "📅",
     .errorPrefix = "Error deleting event: ",
     .errorLogText = "❌ Delete event error: ",
     .displayText = "Delete a calendar event"},
};

// Two rows here, the list of reminder lists and the permission check, use S::noArguments and point
// at bodies that take no arguments parameter.
constexpr ToolRow<EventKitTools> reminderTools[] = {
    {.name = "reminder_list_lists",
     .description = "List all reminder lists (groups) on the device",
     .inputSchema = S::noArguments,
     .body = &EventKitTools::executeListReminderLists,
     .emoji = "📝",
     .errorPrefix = "Error listing reminder lists: ",
     .errorLogText = "❌ List reminder lists error: ",
     .displayText = "List reminder lists"},
    {.name = "reminder_create",
     .description = "Create a new reminder",
     .inputSchema = createReminderSchema,
     .body = &EventKitTools::executeCreateReminder,
     .emoji = "📝",
     .errorPrefix = "Error creating reminder: ",
     .errorLogText = "❌ Create reminder error: ",
     .displayText = "Create a new reminder"},
    {.name = "reminder_list",
     .description = "List reminders with optional filtering",
     .inputSchema = listRemindersSchema,
     .body = &EventKitTools::executeListReminders,
     .emoji = "📝",
     .errorPrefix = "Error listing reminders: ",
     .errorLogText = "❌ List reminders error: ",
     .displayText = "List reminders with optional filtering"},
    {.name = "reminder_update",
     .description = "Update an existing reminder",
     .inputSchema = updateReminderSchema,
     .body = &EventKitTools::executeUpdateReminder,
     .emoji = "📝",
     .errorPrefix = "Error updating reminder: ",
     .errorLogText = "❌ Update reminder error: ",
     .displayText = "Update an existing reminder"},
    {.name = "reminder_delete",
     .description = "Delete a reminder",
     .inputSchema = deleteReminderSchema,
     .body = &EventKitTools::executeDeleteReminder,
     .emoji = "📝",
     .errorPrefix = "Error deleting reminder: ",
     .errorLogText = "❌ Delete reminder error: ",
     .displayText = "Delete a reminder"},
    {.name = "eventkit_check_permissions",
     .description = "Check EventKit permissions for calendar and reminder access",
     .inputSchema = S::noArguments,
     .body = &EventKitTools::executeCheckPermissions,
     .emoji = "🔒",
     .errorPrefix = "Error checking permissions: ",
     .errorLogText = "❌ Check permissions error: ",
     .displayText = "Check EventKit permissions"},
};

}  // namespace

// Returns a view over the constant array, which has static storage, so the rows stay valid for the
// whole run.
ToolRows<EventKitTools> EventKitToolCatalog::calendarRows() { return calendarTools; }

// Returns a view over the static reminder table, which is never copied.
ToolRows<EventKitTools> EventKitToolCatalog::reminderRows() { return reminderTools; }

// The calendar table and the reminder table are separate arrays, so the joined table is built here
// rather than declared.
ToolRows<EventKitTools> EventKitToolCatalog::rows() {
    // The function-local static is built on the first call, and C++ makes that first build
    // thread-safe. Every later call returns a view over the same vector, which is never changed
    // afterwards.
    static const std::vector<ToolRow<EventKitTools>> all = [] {
        // Calendar rows go first and reminder rows second. A row added to either array shows up
        // here with no other change.
        std::vector<ToolRow<EventKitTools>> rows(std::begin(calendarTools), std::end(calendarTools));
        rows.insert(rows.end(), std::begin(reminderTools), std::end(reminderTools));
        return rows;
    }();
    // The view points into the static vector, so a caller may keep it for the whole run.
    return all;
}

}  // namespace brimlet
