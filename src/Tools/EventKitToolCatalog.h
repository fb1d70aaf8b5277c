#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the calendar and reminders tools, in catalogue order.
class EventKitToolCatalog {
public:
    static std::vector<Tool> make();
};

}  // namespace brimlet
