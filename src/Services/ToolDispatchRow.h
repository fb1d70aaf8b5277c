#pragma once

#include <string_view>

#include "Services/ToolGroupKind.h"

namespace brimlet {

// One tool of the dispatch table: the emoji of its "Executing" log line, the
// group that holds its body, and the two texts that answer an escaped error.
struct ToolDispatchRow {
    std::string_view name;
    std::string_view emoji;
    ToolGroupKind group;
    std::string_view errorPrefix;
    std::string_view errorLogText;
};

}  // namespace brimlet
