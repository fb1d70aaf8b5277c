#pragma once

#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// One MCP tool definition: name, description and the JSON schema of its input.
struct Tool {
    std::string name;
    std::string description;
    JSONValue inputSchema;
};

}  // namespace brimlet
