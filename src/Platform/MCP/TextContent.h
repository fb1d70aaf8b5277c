#pragma once

#include <string>

namespace brimlet {

// The MCP text content item.
struct TextContent {
    std::string text;
    bool operator==(const TextContent&) const = default;
};

}  // namespace brimlet
