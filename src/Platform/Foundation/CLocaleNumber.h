#pragma once

#include <optional>
#include <string>

namespace brimlet {

// Reads decimal numbers the way the C library's strtod does in the "C"
// locale, whatever locale the process runs in.
class CLocaleNumber {
public:
    // The number when strtod consumes the whole text; none for an empty text,
    // a text with anything left over, or one that starts with white space.
    static std::optional<double> parse(const std::string& text);
};

}  // namespace brimlet
