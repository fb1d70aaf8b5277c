#pragma once

#include <functional>

#include "Tools/Common/ToolArguments.h"
#include "Tools/Common/ToolResult.h"

namespace brimlet {

// One tool's body, bound to its group value. Runs on a worker thread, may
// block on its platform calls (each bounded) and may throw; the dispatcher
// answers a thrown error with the tool's error prefix.
using ToolBody = std::function<ToolResult(const ToolArguments& arguments)>;

}  // namespace brimlet
