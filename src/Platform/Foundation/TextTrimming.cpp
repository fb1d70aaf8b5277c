/*
 * Trims by slicing between the first and last characters that are not in the set.
 */
#include "Platform/Foundation/TextTrimming.h"

namespace brimlet {

std::string_view TextTrimming::trimmed(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    // When every character is in the set, the result is an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

}  // namespace brimlet
