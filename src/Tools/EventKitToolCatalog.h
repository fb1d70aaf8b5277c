#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class EventKitTools;

// The registration of the calendar and reminders tools.
class EventKitToolCatalog {
public:
    static ToolRows<EventKitTools> calendarRows();
    static ToolRows<EventKitTools> reminderRows();
    // Both, calendar first.
    static ToolRows<EventKitTools> rows();
};

}  // namespace brimlet
