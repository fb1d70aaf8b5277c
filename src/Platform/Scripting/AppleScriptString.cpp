#include "Platform/Scripting/AppleScriptString.h"

namespace brimlet {

std::string AppleScriptString::escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 8);
    for (char character : text) {
        switch (character) {
            case '\\': result += "\\\\"; break;
            case '"': result += "\\\""; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            case '\0': break;
            default: result += character;
        }
    }
    return result;
}

std::string AppleScriptString::literal(std::string_view text) { return "\"" + escaped(text) + "\""; }

}  // namespace brimlet
