#pragma once

#include <string_view>

namespace brimlet {

// Walks a JSON text without building anything, for the checks made before a
// text is parsed: `visit(c, previous)` is called for each character outside
// strings and for the opening quote of each string, with the character before
// it outside strings (a closed string counts as a space). The walk stops when
// `visit` answers false; `each` answers whether it went to the end.
class JSONTextScan {
public:
    template <class Visit>
    static bool each(std::string_view text, Visit visit) {
        bool inString = false;
        bool escaped = false;
        char previous = ' ';
        for (char c : text) {
            if (!inString) {
                if (!visit(c, previous)) return false;
                inString = c == '"';
                previous = c;
            } else if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                previous = ' ';
            }
        }
        return true;
    }
};

}  // namespace brimlet
