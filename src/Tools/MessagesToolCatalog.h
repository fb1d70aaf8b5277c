#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the messages tools, in catalogue order.
class MessagesToolCatalog {
public:
    static std::vector<Tool> make();
};

}  // namespace brimlet
