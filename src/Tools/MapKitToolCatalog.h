#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the maps tools, in catalogue order.
class MapKitToolCatalog {
public:
    static std::vector<Tool> make();
};

}  // namespace brimlet
