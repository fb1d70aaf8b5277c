/*
 * Builds the JSON bodies of the two tool results. Each content item becomes an object with type
 * "text", and each tool becomes an object with name, description and inputSchema. The tool list
 * carries no cursor.
 */
#include "Platform/MCP/CallToolResult.h"
#include "Platform/MCP/ListToolsResult.h"

namespace brimlet {

JSONValue CallToolResult::toJSON() const {
    JSONArray items;
    items.reserve(content.size());
    for (const auto& item : content) items.push_back(JSONObject{{"type", "text"}, {"text", item.text}});
    return JSONObject{{"content", std::move(items)}, {"isError", isError}};
}

JSONValue ListToolsResult::toJSON() const {
    JSONArray list;
    list.reserve(tools.size());
    for (const auto& tool : tools)
        list.push_back(JSONObject{{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}});
    return JSONObject{{"tools", std::move(list)}};
}

}  // namespace brimlet
