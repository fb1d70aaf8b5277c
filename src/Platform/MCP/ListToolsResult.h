#pragma once

#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"

namespace brimlet {

// The result of "tools/list": the whole tool list, without a cursor.
struct ListToolsResult {
    std::vector<Tool> tools;

    JSONValue toJSON() const;
};

}  // namespace brimlet
