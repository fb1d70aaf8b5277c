#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class EventKitTools;

// The registration of the calendar and reminders tools: one row per tool, in
// the order of "tools/list". `EventKitTools::allTools`, the group's bodies,
// the dispatch and the details panels all read it.
class EventKitToolCatalog {
public:
    // The tools the calendar panel shows.
    static ToolRows<EventKitTools> calendarRows();
    // The tools the reminders panel shows, the permission check among them.
    static ToolRows<EventKitTools> reminderRows();
    // The group's whole table: the calendar rows, then the reminder rows.
    static ToolRows<EventKitTools> rows();
};

}  // namespace brimlet
