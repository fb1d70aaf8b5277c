/*
 * Formats the optional message and number as a brace list for log lines.
 */
#include "Platform/Scripting/ScriptErrorInfo.h"

namespace brimlet {

std::string ScriptErrorInfo::description() const {
    std::string text = "{";
    if (message) text += "message = \"" + *message + "\"; ";
    if (number) text += "number = " + std::to_string(*number) + "; ";
    // Drops the space after the last field, so a number alone gives {number = -1728;}, and with
    // neither field the text is {}.
    if (text.size() > 1) text.pop_back();
    return text + "}";
}

}  // namespace brimlet
