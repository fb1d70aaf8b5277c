#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

#include "Tools/ToolArguments.h"
#include "Tools/ToolBody.h"
#include "Tools/ToolResult.h"

namespace brimlet {

// A tool group's bodies by tool name: each entry is a member function of the
// group, taking the call's arguments or none. A bound body holds its own copy
// of the group value, so it can run on any worker thread.
template <class Group>
class ToolBodyTable {
public:
    using WithArguments = ToolResult (Group::*)(const ToolArguments&) const;
    using WithoutArguments = ToolResult (Group::*)() const;

    ToolBodyTable(std::initializer_list<std::pair<const std::string_view, WithArguments>> withArguments,
                  std::initializer_list<std::pair<const std::string_view, WithoutArguments>> withoutArguments = {})
        : withArguments_(withArguments), withoutArguments_(withoutArguments) {}

    // The body for `toolName` bound to `group`; empty for a name not in the table.
    ToolBody bind(const Group& group, std::string_view toolName) const {
        if (auto it = withArguments_.find(toolName); it != withArguments_.end()) {
            WithArguments body = it->second;
            return [group, body](const ToolArguments& arguments) { return (group.*body)(arguments); };
        }
        if (auto it = withoutArguments_.find(toolName); it != withoutArguments_.end()) {
            WithoutArguments body = it->second;
            return [group, body](const ToolArguments&) { return (group.*body)(); };
        }
        return {};
    }

private:
    std::map<std::string_view, WithArguments, std::less<>> withArguments_;
    std::map<std::string_view, WithoutArguments, std::less<>> withoutArguments_;
};

}  // namespace brimlet
