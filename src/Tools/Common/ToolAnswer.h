#pragma once

#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolResult.h"

namespace brimlet {

// The answers of the groups that reply with a headline and JSON: the JSON is
// pretty-printed with sorted keys and "/" escaped.
class ToolAnswer {
public:
    struct FormattedJSON {
        std::string text;    // the JSON, or the failure text in its place
        bool failed = false;
    };

    // The JSON text, or "Failed to serialize JSON: " and the writer's
    // description when the value cannot be written.
    static FormattedJSON formatJSON(const JSONValue& value);

    // The headline (ending with a colon), a newline and the JSON text. When
    // the JSON cannot be written, the failure text stands in its place and the
    // error flag is set, so a failure is never reported as success.
    static ToolResult headlineWithJSON(const std::string& headline, const JSONValue& value);
};

}  // namespace brimlet
