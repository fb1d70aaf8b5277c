#pragma once

#include <string_view>

namespace brimlet {

// Text without the given characters at either end.
struct TextTrimming {
    // Spaces and tabs, as in HTTP fields and key=value lines.
    static constexpr std::string_view blanks = " \t";
    // Every character the C locale counts as white space.
    static constexpr std::string_view whiteSpace = " \t\n\v\f\r";

    static std::string_view trimmed(std::string_view text, std::string_view characters = blanks);
};

}  // namespace brimlet
