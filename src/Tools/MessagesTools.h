#pragma once

#include <string_view>
#include <vector>

#include "Platform/MCP/Tool.h"
#include "Tools/ToolBody.h"

namespace brimlet {

// A tool group whose tools are not available yet: it lists no tools and has no
// bodies, so nothing of it is listed or served.
class MessagesTools {
public:
    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;
};

}  // namespace brimlet
