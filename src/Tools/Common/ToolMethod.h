#pragma once

#include "Tools/Common/ToolArguments.h"
#include "Tools/Common/ToolBody.h"
#include "Tools/Common/ToolResult.h"

namespace brimlet {

// One tool's body as a member function of its group, taking the call's
// arguments or none. Bound to a group value it becomes a ToolBody that holds
// its own copy of that value, so it can run on any worker thread.
template <class Group>
class ToolMethod {
public:
    using WithArguments = ToolResult (Group::*)(const ToolArguments&) const;
    using WithoutArguments = ToolResult (Group::*)() const;

    constexpr ToolMethod(WithArguments body) : withArguments_(body) {}
    constexpr ToolMethod(WithoutArguments body) : withoutArguments_(body) {}

    ToolBody bind(const Group& group) const {
        if (WithArguments body = withArguments_)
            return [group, body](const ToolArguments& arguments) { return (group.*body)(arguments); };
        if (WithoutArguments body = withoutArguments_)
            return [group, body](const ToolArguments&) { return (group.*body)(); };
        return {};
    }

private:
    WithArguments withArguments_ = nullptr;
    WithoutArguments withoutArguments_ = nullptr;
};

}  // namespace brimlet
