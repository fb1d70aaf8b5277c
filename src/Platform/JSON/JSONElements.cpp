#include "Platform/JSON/JSONElements.h"

namespace brimlet {
namespace {

// A number, true, false or null starts with one of these.
bool startsScalar(char c) { return c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n'; }

// Characters after which a new element may start.
bool endsToken(char c) {
    return c == '[' || c == '{' || c == ',' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::size_t JSONElements::count(std::string_view text) {
    std::size_t elements = 0;
    bool inString = false;
    bool escaped = false;
    char previous = ' ';
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                c = ' ';  // a closed string ends its token
            }
            previous = c;
            continue;
        }
        if (c == '"' || c == '[' || c == '{' || (startsScalar(c) && endsToken(previous))) ++elements;
        if (c == '"') inString = true;
        previous = c;
    }
    return elements;
}

}  // namespace brimlet
