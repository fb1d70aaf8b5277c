#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the music tools, in the order "tools/list" shows them.
class MusicKitToolCatalog {
public:
    static std::vector<Tool> make();
};

}  // namespace brimlet
