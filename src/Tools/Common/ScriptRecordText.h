#pragma once

#include <string_view>
#include <vector>

namespace brimlet {

// The record texts that the tool groups' scripts hand back: one record per
// line, its fields joined by a marker such as "|||".
class ScriptRecordText {
public:
    // The non-empty lines, in order.
    static std::vector<std::string_view> records(std::string_view text);
    // Splits at every occurrence of the separator: n occurrences give n + 1
    // pieces, empty ones included.
    static std::vector<std::string_view> split(std::string_view text, std::string_view separator);
};

}  // namespace brimlet
