#pragma once

#include <span>
#include <string_view>

#include "Services/ToolDispatchRow.h"

namespace brimlet {

// The 56 tools of the groups, in the order the dispatcher tests their names.
class ToolDispatchTable {
public:
    static std::span<const ToolDispatchRow> rows();
    // The row whose name equals `name` exactly; nullptr when there is none.
    static const ToolDispatchRow* find(std::string_view name);
};

}  // namespace brimlet
