#pragma once

#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/TextContent.h"

namespace brimlet {

// The result of "tools/call": its content items and the error flag.
struct CallToolResult {
    std::vector<TextContent> content;
    bool isError = false;

    JSONValue toJSON() const;
};

}  // namespace brimlet
