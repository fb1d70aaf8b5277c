/*
 * Writes tool answers whose body is JSON, turning a writer failure into error text instead of
 * letting the exception escape.
 */
#include "Tools/Common/ToolAnswer.h"

#include "Platform/JSON/JSONWriteError.h"
#include "Platform/JSON/JSONWriter.h"

namespace brimlet {

ToolAnswer::FormattedJSON ToolAnswer::formatJSON(const JSONValue& value) {
    try {
        return {JSONWriter::write(value, {.prettyPrinted = true, .escapeSlashes = true}), false};
    } catch (const JSONWriteError& error) {
        return {std::string("Failed to serialize JSON: ") + error.what(), true};
    }
}

ToolResult ToolAnswer::headlineWithJSON(const std::string& headline, const JSONValue& value) {
    FormattedJSON json = formatJSON(value);
    // The JSON failure flag becomes the result's error flag unchanged.
    return {headline + "\n" + json.text, json.failed};
}

}  // namespace brimlet
