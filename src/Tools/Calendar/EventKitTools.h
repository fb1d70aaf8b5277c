#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Calendar/Calendar.h"
#include "Platform/Calendar/CalendarEntityType.h"
#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

class CalendarStore;

// The calendar and reminders tool group: eleven tools over the user's
// calendars and reminder lists. A plain value holding its calendar store;
// copies share the store. Bodies answer every failure they expect as a text
// with the error flag set and keep no state between calls.
class EventKitTools {
public:
    // The store over the user's folders and the shared permission record.
    EventKitTools();
    explicit EventKitTools(std::shared_ptr<CalendarStore> eventStore);

    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeListCalendars(const ToolArguments& arguments) const;
    ToolResult executeCreateEvent(const ToolArguments& arguments) const;
    ToolResult executeListEvents(const ToolArguments& arguments) const;
    ToolResult executeUpdateEvent(const ToolArguments& arguments) const;
    ToolResult executeDeleteEvent(const ToolArguments& arguments) const;
    ToolResult executeListReminderLists() const;
    ToolResult executeCreateReminder(const ToolArguments& arguments) const;
    ToolResult executeListReminders(const ToolArguments& arguments) const;
    ToolResult executeUpdateReminder(const ToolArguments& arguments) const;
    ToolResult executeDeleteReminder(const ToolArguments& arguments) const;
    ToolResult executeCheckPermissions() const;

private:
    bool ensureAccess(CalendarEntityType type) const;

    std::shared_ptr<CalendarStore> eventStore_;
};

}  // namespace brimlet
