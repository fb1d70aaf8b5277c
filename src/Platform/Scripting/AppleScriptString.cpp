/*
 * Escapes text for AppleScript string literals. Text holding a NUL is refused before any escaping,
 * and literal wraps the escaped body in double quotes.
 */
#include "Platform/Scripting/AppleScriptString.h"

#include "Platform/Foundation/DomainError.h"

namespace brimlet {

std::string AppleScriptString::escaped(std::string_view text) {
    requireScriptable(text);
    std::string result;
    // Each escape adds one byte; the eight spare bytes cover a few of them before the buffer
    // grows.
    result.reserve(text.size() + 8);
    for (char character : text) {
        switch (character) {
            // Each input character is mapped once, so a backslash added before a quote is never
            // doubled again. Backslash then quote becomes four characters: two backslashes, a
            // backslash and the quote.
            case '\\': result += "\\\\"; break;
            case '"': result += "\\\""; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default: result += character;
        }
    }
    return result;
}

std::string AppleScriptString::literal(std::string_view text) { return "\"" + escaped(text) + "\""; }

bool AppleScriptString::isScriptable(std::string_view text) { return text.find('\0') == std::string_view::npos; }

void AppleScriptString::requireScriptable(std::string_view text) {
    if (!isScriptable(text)) throw DomainError("AppleScript", -1, nulRefusal());
}

const std::string& AppleScriptString::nulRefusal() {
    // A function-local static builds the string once on first use and gives every caller the same
    // string.
    static const std::string refusal = "The text holds a NUL character, which a script cannot carry";
    return refusal;
}

}  // namespace brimlet
