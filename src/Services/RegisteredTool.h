#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "Platform/JSON/JSONValue.h"
#include "Services/BrimletFeature.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

struct ToolGroupValues;

// One tool as the catalogue reads it from its group's table: the texts of a
// "tools/call" (the emoji of the "Executing" log line, the prefix of the
// answer to an escaped error and the text that logs it), the line the details
// panel shows, its input schema (which the arguments of every call are
// checked against before its body runs), the feature whose panel shows it,
// the position of its group in the catalogue, and its body bound to the
// group value of a ToolGroupValues (a copy of that value, so the body can run
// on any worker thread).
struct RegisteredTool {
    std::string_view name;
    std::string_view emoji;
    std::string_view errorPrefix;
    std::string_view errorLogText;
    std::string_view displayText;
    JSONValue inputSchema;
    BrimletFeature feature;
    std::size_t group;
    std::function<ToolBody(const ToolGroupValues& groups)> bind;
};

}  // namespace brimlet
