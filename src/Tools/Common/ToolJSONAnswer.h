#pragma once

#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolResult.h"

namespace brimlet {

// The answers that are the structured data alone (maps, weather, mail, notes,
// messages): pretty-printed with sorted keys and "/" escaped.
class ToolJSONAnswer {
public:
    static constexpr const char* formattingFailure = "Error formatting response";

    // The JSON text without the error flag; "Error formatting response" with
    // the error flag set when the value cannot be written (a number that is
    // not finite), so a failure never passes for an answer.
    static ToolResult make(const JSONValue& value);
};

}  // namespace brimlet
