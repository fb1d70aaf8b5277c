/*
 * Formats a JSON value as the answer text, or returns the fixed formatting-failure text flagged as
 * an error.
 */
#include "Tools/Common/ToolJSONAnswer.h"

#include "Tools/Common/ToolAnswer.h"

namespace brimlet {

ToolResult ToolJSONAnswer::make(const JSONValue& value) {
    ToolAnswer::FormattedJSON json = ToolAnswer::formatJSON(value);
    if (json.failed) return ToolResult::failure(formattingFailure);
    return ToolResult::success(std::move(json.text));
}

}  // namespace brimlet
