#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// Builds the input schemas of tool definitions: {"type": "object",
// "properties": {...}} with a "required" list when some argument is required.
class ToolSchema {
public:
    using Property = std::pair<std::string, JSONValue>;

    static Property property(std::string name, std::string type, std::string description);
    static Property enumeration(std::string name, std::string type, std::string description,
                                std::vector<std::string> values);
    static Property array(std::string name, std::string itemType, std::string description);
    static JSONValue object(std::vector<Property> properties, std::vector<std::string> required = {});
    // The schema of a tool that takes no arguments.
    static JSONValue noArguments();
};

}  // namespace brimlet
