#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the notes tools, in catalogue order.
class NotesToolCatalog {
public:
    static std::vector<Tool> make();
};

}  // namespace brimlet
