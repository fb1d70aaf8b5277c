/*
 * Formats a JSON value as the answer text; a formatting failure becomes the fixed error text with
 * the error flag set.
 */
#include "Tools/JSONRecordsAnswer.h"

#include "Tools/ToolAnswer.h"

namespace brimlet {

ToolResult JSONRecordsAnswer::make(const JSONValue& value) {
    ToolAnswer::FormattedJSON json = ToolAnswer::formatJSON(value);
    if (json.failed) return ToolResult::failure("Error formatting response");
    return ToolResult::success(std::move(json.text));
}

}  // namespace brimlet
