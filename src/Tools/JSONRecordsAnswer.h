#pragma once

#include "Platform/JSON/JSONValue.h"
#include "Tools/ToolResult.h"

namespace brimlet {

// The answers of the notes and messages groups that reply with JSON alone:
// pretty-printed, keys sorted, "/" escaped. When the value cannot be written
// (a text that is not UTF-8), the answer is "Error formatting response" with
// the error flag set.
class JSONRecordsAnswer {
public:
    static ToolResult make(const JSONValue& value);
};

}  // namespace brimlet
