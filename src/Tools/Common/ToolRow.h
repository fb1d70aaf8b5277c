#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"
#include "Tools/Common/ToolMethod.h"

namespace brimlet {

// The one registration of a tool: its definition for "tools/list" (name,
// description, input schema), its body, the texts of its "tools/call" (the
// emoji of the "Executing" log line, the prefix of the answer to an error the
// body throws and the text that logs it) and the line the details panel shows
// for it. Each group keeps one table of these rows; the tool list, the
// dispatch and the panel's texts are all read from it.
template <class Group>
struct ToolRow {
    std::string_view name;
    std::string_view description;
    JSONValue (*inputSchema)();
    ToolMethod<Group> body;
    std::string_view emoji;
    std::string_view errorPrefix;
    std::string_view errorLogText;
    std::string_view displayText;

    Tool definition() const { return Tool{std::string(name), std::string(description), inputSchema()}; }
};

template <class Group>
using ToolRows = std::span<const ToolRow<Group>>;

// The definitions of a group's rows, in table order.
template <class Group>
std::vector<Tool> toolDefinitions(ToolRows<Group> rows) {
    std::vector<Tool> definitions;
    definitions.reserve(rows.size());
    for (const auto& row : rows) definitions.push_back(row.definition());
    return definitions;
}

// The body of the row named exactly `name`, bound to `group`; empty when the
// table has no such row.
template <class Group>
ToolBody bindTool(const Group& group, ToolRows<Group> rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name) return row.body.bind(group);
    return {};
}

}  // namespace brimlet
